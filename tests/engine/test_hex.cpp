// Hexadecimal text: two digits a byte, high half first, in the case asked
// for, and digit values of either case.
#include "engine/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::HexCase;

// The NUL row gives its length explicitly, because a plain literal would end at that byte and test
// the empty string again.
TEST(Hex, EncodesEveryByteAsTwoDigitsHighHalfFirst) {
  struct Case {
    std::string bytes;
    HexCase letters;
    const char* text;
  };
  const Case cases[] = {
      {"", HexCase::Upper, ""},
      {std::string("\0", 1), HexCase::Upper, "00"},
      {"\x0f\xf0", HexCase::Upper, "0FF0"},
      {"\x0f\xf0", HexCase::Lower, "0ff0"},
      {"\xde\xad\xbe\xef\x7f\x80", HexCase::Lower, "deadbeef7f80"},
      {"Az", HexCase::Upper, "417A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::hexEncode(c.bytes, c.letters), c.text);
    std::string out = "%";
    // appendHex must add to what is already there, so the percent sign has to survive in front.
    engine::appendHex(out, c.bytes, c.letters);
    EXPECT_EQ(out, std::string("%") + c.text);
  }
}

TEST(Hex, DigitValuesOfEitherCaseAndNothingElse) {
  for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(engine::hexDigitValue(c), c - '0');
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(engine::hexDigitValue(static_cast<char>('a' + i)), 10 + i);
    EXPECT_EQ(engine::hexDigitValue(static_cast<char>('A' + i)), 10 + i);
  }
  // Mostly the neighbours of the valid ranges, where a comparison off by one would show: '/' and
  // ':' around the digits, '@' and 'G' around the capitals, '`' and 'g' around the small letters.
  // '\xff' is negative where char is signed.
  for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0', '\xff', 'x'}) EXPECT_EQ(engine::hexDigitValue(c), -1) << c;
}

}  // namespace
