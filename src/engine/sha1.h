// SHA-1 digest of a text's bytes (UTF-8 as given) as 40 upper-case
// hexadecimal digits, through OpenSSL.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string sha1Hex(std::string_view text);

}  // namespace engine
