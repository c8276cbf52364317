#include "engine/sha1.h"

#include <openssl/sha.h>

namespace engine {

std::string sha1Hex(std::string_view text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * SHA_DIGEST_LENGTH);
    for (unsigned char byte : digest) {
        out += kHex[byte >> 4u];
        out += kHex[byte & 0x0fu];
    }
    return out;
}

}  // namespace engine
