#pragma once
// Hexadecimal text of bytes: two digits a byte, high half first (digests,
// the device identifier, colours, %XX escapes), and the value of one digit.

#include <string>
#include <string_view>

namespace engine {

enum class HexCase { Upper, Lower };

// Appends two digits for every byte of `bytes` to `out`.
void appendHex(std::string& out, std::string_view bytes, HexCase letters = HexCase::Upper);

std::string hexEncode(std::string_view bytes, HexCase letters = HexCase::Upper);

// 0..15 for a hexadecimal digit of either case, -1 for any other character.
int hexDigitValue(char c);

}  // namespace engine
