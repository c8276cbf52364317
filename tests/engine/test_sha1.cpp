#include "engine/sha1.h"

#include <gtest/gtest.h>

namespace {

struct Sha1Case {
  // A std::string, because the last case is built at run time with a million characters.
  std::string text;
  const char* digest;
};

TEST(Sha1, KnownDigestsInUpperCaseHex) {
  const Sha1Case cases[] = {
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"The quick brown fox jumps over the lazy dog", "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {std::string(1'000'000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
      // Either side of the padding's boundaries: the length fits the last
      // block (55), needs one more (56), whole blocks (64, 120) and one over.
      {std::string(55, 'a'), "C1C8BBDC22796E28C0E15163D20899B65621D65A"},
      {std::string(56, 'a'), "C2DB330F6083854C99D4B5BFB6E8F29F201BE699"},
      {std::string(63, 'a'), "03F09F5B158A7A8CDAD920BDDC29B81C18A551F5"},
      {std::string(64, 'a'), "0098BA824B5C16427BD7A1122A5A442A25EC644D"},
      {std::string(65, 'a'), "11655326C708D70319BE2610E8A57D9A5B959D3B"},
      {std::string(119, 'a'), "EE971065AAA017E0632A8CA6C77BB3BF8B1DFC56"},
      {std::string(120, 'a'), "F34C1488385346A55709BA056DDD08280DD4C6D6"},
  };
  for (const Sha1Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(engine::sha1Hex(c.text), c.digest);
  }
}

TEST(Sha1, HashesTheUtf8BytesAndEmbeddedZeros) {
  // U+00FC as UTF-8 is C3 BC; a string_view with a zero byte keeps it.
  EXPECT_EQ(engine::sha1Hex("\xC3\xBC"), engine::sha1Hex(std::string("\xC3\xBC")));
  // The length is given explicitly, since a plain literal would end at the zero byte and equal
  // "a".
  EXPECT_NE(engine::sha1Hex(std::string_view("a\0b", 3)), engine::sha1Hex("a"));
  const std::string digest = engine::sha1Hex("REVIVE_LEVEL_GEM_-20_0");
  EXPECT_EQ(digest.size(), 40u);
  EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

}  // namespace
