/*
 * Turns bytes into hexadecimal text by table lookup, and single digits back into their values.
 */
#include "engine/hex.h"

namespace engine {

void appendHex(std::string& out, std::string_view bytes, HexCase letters) {
  const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  out.reserve(out.size() + 2 * bytes.size());
  for (char ch : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and index outside the table; 0xAF
    // gives 10 and 15, "AF".
    const auto byte = static_cast<unsigned char>(ch);
    out += digits[byte >> 4u];
    out += digits[byte & 0x0fu];
  }
}

std::string hexEncode(std::string_view bytes, HexCase letters) {
  std::string out;
  appendHex(out, bytes, letters);
  return out;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace engine
