// SHA-1 digest of a text's bytes (UTF-8 as given) as 40 upper-case
// hexadecimal digits. Our own small implementation (FIPS 180-4), the same on
// every build: the browser build has no crypto library, and the ledger's
// checksums must match byte for byte between client and server.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string sha1Hex(std::string_view text);

}  // namespace engine
