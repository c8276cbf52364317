/*
 * Checks how members of a server reply are read by lenient rules and how request URLs are put
 * together. The table sends one member, "v", through each of the five readers, so a single body
 * shows how they differ on it. The URL tests cover the order of the keys, the form of each kind of
 * value and the escaping.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/network/server_query.h"
#include "game/network/server_reply.h"

#include "tests/support/case_name.h"

namespace velkan {
namespace {

// One reply body and what each reader must return for it. has tells whether the member exists,
// which is also true of a null, although a null has no text.
struct LookupCase {
  const char* body;
  bool has;
  std::int32_t asInt;
  std::int64_t asInt64;
  const char* asText;  // nullptr: no text
  bool asBool;
};

class ServerReplyLookupTest : public ::testing::TestWithParam<LookupCase> {};

// Every reading rule on the member "v".
TEST_P(ServerReplyLookupTest, ReadsTheMemberByTheSharedRules) {
  const LookupCase& c = GetParam();
  ServerReply reply(c.body);
  EXPECT_EQ(reply.hasKey("v"), c.has);
  EXPECT_EQ(reply.getInt("v"), c.asInt);
  EXPECT_EQ(reply.getInt64("v"), c.asInt64);
  std::optional<std::string> text = reply.getText("v");
  // No text and empty text are different results: null and an absent member give no value, while
  // "" gives an empty string.
  if (c.asText == nullptr)
    EXPECT_FALSE(text.has_value());
  else
    EXPECT_EQ(text, std::optional<std::string>(c.asText));
  EXPECT_EQ(reply.getBool("v"), c.asBool);
}

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// Fractions are cut toward zero, -7.9 to -7 and "12.7" to 12, and values out of range stop at the
// type's limit: 5000000000 is kMax32 in 32 bits and whole in 64. "9007199254740993" is 2^53 + 1,
// which a double cannot hold, so a detour through double would lose the last digit. A JSON true
// reads as 0 when asked for as a number.
INSTANTIATE_TEST_SUITE_P(
    Rules, ServerReplyLookupTest,
    ::testing::Values(
        LookupCase{R"({"v":0})", true, 0, 0, "0", true},  // a number, also 0, is true
        LookupCase{R"({"v":1234})", true, 1234, 1234, "1234", true},
        LookupCase{R"({"v":-7.9})", true, -7, -7, "-7.9", true}, LookupCase{R"({"v":"56"})", true, 56, 56, "56", true},
        LookupCase{R"({"v":"12.7"})", true, 12, 12, "12.7", true},
        LookupCase{R"({"v":"abc"})", true, 0, 0, "abc", true}, LookupCase{R"({"v":""})", true, 0, 0, "", false},
        LookupCase{R"({"v":"FALSE"})", true, 0, 0, "FALSE", false},
        LookupCase{R"({"v":"True"})", true, 0, 0, "True", true},
        LookupCase{R"({"v":false})", true, 0, 0, "false", false}, LookupCase{R"({"v":true})", true, 0, 0, "true", true},
        LookupCase{R"({"v":null})", true, 0, 0, nullptr, false},
        LookupCase{R"({"v":5000000000})", true, kMax32, 5000000000LL, "5000000000", true},
        LookupCase{R"({"v":-5000000000})", true, kMin32, -5000000000LL, "-5000000000", true},
        LookupCase{R"({"v":"9007199254740993"})", true, kMax32, 9007199254740993LL, "9007199254740993", true},
        LookupCase{R"({"v":1e300})", true, kMax32, std::numeric_limits<std::int64_t>::max(), "1e+300", true},
        LookupCase{R"({"v":{"a":1}})", true, 0, 0, R"({"a":1})", true},
        LookupCase{R"({"w":1})", false, 0, 0, nullptr, false},
        LookupCase{"OK", false, 0, 0, nullptr, false},  // not JSON: every member absent
        LookupCase{"[1,2]", false, 0, 0, nullptr, false}, LookupCase{"", false, 0, 0, nullptr, false}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
      // gtest names must be unique and free of punctuation, so the raw body cannot serve as one;
      // the index goes in too.
      return test_support::caseName(info.index, info.param.body);
    });

TEST(ServerReplyTest, TrimsWhiteSpaceForTheLog) {
  EXPECT_EQ(ServerReply::trimmed(" \r\n{\"ret\":0}\n\t "), "{\"ret\":0}");
  EXPECT_EQ(ServerReply::trimmed("   "), "");
}

TEST(ServerQueryTest, WritesKeysInOrderAndValuesInTheirForms) {
  std::string url = ServerQuery("http://127.0.0.1:8780/", "/report_booking")
                        .addInt("uid", 1234)
                        .addInt("delta", -20)
                        .addText("note", "105_1")
                        .addText("boosters", "2,3~2")
                        .addDate("time", *engine::DateTime::parse("2019-05-01 08:00:00"))
                        .addText("empty", "")
                        .url();
  // The slash ending the base and the one starting the path become one. Comma, tilde and colon
  // stay as they are, the space in the date becomes %20, and an empty value keeps its key.
  EXPECT_EQ(url,
            "http://127.0.0.1:8780/report_booking?uid=1234&delta=-20&note=105_1&boosters=2,3~2"
            "&time=2019-05-01%2008:00:00&empty=");
}

TEST(ServerQueryTest, AValueCannotChangeTheQuerysStructure) {
  std::string url = ServerQuery("http://h", "/snapshot").addText("note", "a&uid=1#x+%").addInt("uid", 2).url();
  // Unescaped, the & and = would add a second uid ahead of the real one, and the # would turn the
  // rest into a fragment.
  EXPECT_EQ(url, "http://h/snapshot?note=a%26uid%3D1%23x%2B%25&uid=2");
}

}  // namespace
}  // namespace velkan
