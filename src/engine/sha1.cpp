/*
 * Hashes all the bytes in one OpenSSL call and passes the raw digest to hexEncode with an explicit
 * length.
 */
#include "engine/sha1.h"

#include <openssl/sha.h>

#include "engine/hex.h"

namespace engine {

std::string sha1Hex(std::string_view text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return hexEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace engine
