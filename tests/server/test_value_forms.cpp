/*
 * Checks how text sent by a client is read on the server: single values by their form, a full set
 * of level fields with their ranges, and the user and token in an Authorization header. It also
 * pins the checksum of a booking to fixed digests. The value forms run as a table with one test
 * per row, while the other tests call the functions directly. No test depends on state left by
 * another.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>

#include "protocol/booking_names.h"
#include "server/endpoint_fields.h"
#include "server/user_token.h"
#include "server/value_forms.h"

#include "tests/support/case_name.h"

namespace velkan_server {
namespace {

struct FormCase {
  ValueForm form;
  std::string text;
  bool accepted;
};

// Adds nothing to the base class; the type ties the test body below to its table of cases.
class ValueFormTest : public ::testing::TestWithParam<FormCase> {};

// Looks only at whether a value came back, not at what it is: "007" has to be accepted, but the
// number read from it is not compared.
TEST_P(ValueFormTest, AcceptsExactlyTheClientsForms) {
  const FormCase& c = GetParam();
  EXPECT_EQ(readValue(c.form, c.text).has_value(), c.accepted) << c.text;
}

// The rows sit on both sides of each limit: 2147483647 is accepted as Int32 and 2147483648
// refused. The twenty-digit Int64 text is refused although its value is 1, so fitting the range is
// not enough. 29 February passes in 2020, a leap year, and fails in 2019.
INSTANTIATE_TEST_SUITE_P(
    Forms, ValueFormTest,
    ::testing::Values(
        FormCase{ValueForm::Int32, "0", true}, FormCase{ValueForm::Int32, "-20", true},
        FormCase{ValueForm::Int32, "007", true}, FormCase{ValueForm::Int32, "2147483647", true},
        FormCase{ValueForm::Int32, "-2147483648", true}, FormCase{ValueForm::Int32, "2147483648", false},
        FormCase{ValueForm::Int32, "", false}, FormCase{ValueForm::Int32, "-", false},
        FormCase{ValueForm::Int32, "+5", false}, FormCase{ValueForm::Int32, "5 ", false},
        FormCase{ValueForm::Int32, "1e3", false}, FormCase{ValueForm::Int32, "abc", false},
        FormCase{ValueForm::Int64, "9223372036854775807", true},
        FormCase{ValueForm::Int64, "-9223372036854775808", true},
        FormCase{ValueForm::Int64, "9223372036854775808", false},
        FormCase{ValueForm::Int64, "00000000000000000001", false},
        FormCase{ValueForm::Date, "2019-05-01 08:00:00", true}, FormCase{ValueForm::Date, "1970-01-01 00:00:00", true},
        FormCase{ValueForm::Date, "2020-02-29 23:59:59", true}, FormCase{ValueForm::Date, "2019-02-29 00:00:00", false},
        FormCase{ValueForm::Date, "2019-05-01T08:00:00", false},
        FormCase{ValueForm::Date, "01/05/2019 08:00:00", false}, FormCase{ValueForm::Date, "2019-05-01", false},
        FormCase{ValueForm::Date, "2019-05-01 24:00:00", false},
        FormCase{ValueForm::Date, " 2019-05-01 08:00:00", false}, FormCase{ValueForm::Text, "", true},
        FormCase{ValueForm::Text, "'; DROP TABLE users; --", true},
        FormCase{ValueForm::Text, std::string(kMaxTextBytes, 'x'), true},
        FormCase{ValueForm::Text, std::string(kMaxTextBytes + 1, 'x'), false},
        // The limit counts bytes, not characters.
        FormCase{ValueForm::Text,
                 [] {
                   std::string text;
                   // Each pass adds one character of two bytes, so for an even limit the text
                   // fills it exactly with half as many characters. The last row goes the other
                   // way: limit - 1 bytes plus such a character make limit + 1 bytes, which is
                   // refused.
                   for (std::size_t i = 0; i < kMaxTextBytes / 2; ++i) text += "\xC3\xA9";
                   return text;
                 }(),
                 true},
        FormCase{ValueForm::Text, std::string(kMaxTextBytes - 1, 'x') + "\xC3\xA9", false}),
    [](const ::testing::TestParamInfo<FormCase>& info) {
      // The index keeps names apart when cleaning makes texts alike. The row for "-20" has index 1
      // and becomes "1_accepts_3_bytes_20": the minus sign is lost, the byte count still tells.
      return test_support::caseName(info.index, (info.param.accepted ? "accepts " : "refuses ") +
                                                    std::to_string(info.param.text.size()) + " bytes " +
                                                    info.param.text);
    });

TEST(BookingChecksumTest, MatchesTheClientsDigestOfNamesAndNumbers) {
  // The checksum text is checked apart from its digest, so a failure shows whether the names or
  // the hashing changed. The last two numbers enter as plain decimals, sign included.
  EXPECT_EQ(protocol::bookingChecksumText(72, 1, -20, 0), "REVIVE_LEVEL_GEM_-20_0");
  EXPECT_EQ(protocol::bookingChecksum(72, 1, -20, 0), "7FC933DF406971CF54815BAB543B4E52476C5A2F");
  EXPECT_EQ(protocol::bookingChecksum(76, 1, -15, 85), "A1F87946B6491B2C706DFEBBCC1E84E69170D13F");
  // Codes outside the enumerations enter the text as numbers.
  EXPECT_EQ(protocol::bookingChecksumText(999, 7, 5, 5), "999_7_5_5");
  EXPECT_EQ(protocol::bookingChecksumText(2, 2, 0, 1000), "QUICK_TIME_COIN_0_1000");
}

TEST(FieldRangeTest, RefusesNumbersOutsideTheirRuleWithTheKeyNamed) {
  const auto& rules = levelFields();
  std::map<std::string, std::string> query;
  // Every field starts with a value its form accepts, so a refusal further down can only come from
  // the one field changed there.
  for (const FieldRule& rule : rules)
    query[rule.key] = rule.form == ValueForm::Date ? "2019-05-01 08:00:00" : rule.form == ValueForm::Text ? "" : "1";
  auto lookup = [&query](const char* key) -> std::optional<std::string> { return query.at(key); };
  std::string error;
  EXPECT_TRUE(readFields(rules, lookup, error).has_value()) << error;
  // "-1" is a well-formed number, so it is the range of the field that refuses it, not its form.
  query["remain_hp"] = "-1";
  EXPECT_FALSE(readFields(rules, lookup, error).has_value());
  EXPECT_EQ(error, "out of range remain_hp");
  // Back to an accepted value first, or remain_hp would still fail the read. Then "-1" passes for
  // inter_ad, which shows that ranges belong to single fields.
  query["remain_hp"] = "0";
  query["inter_ad"] = "-1";
  EXPECT_TRUE(readFields(rules, lookup, error).has_value()) << error;
}

TEST(UserTokenTest, CredentialsComeFromABasicAuthorizationHeader) {
  std::string token = newUserToken();
  EXPECT_EQ(token.size(), 40u);
  EXPECT_NE(token, newUserToken());
  EXPECT_NE(tokenDigest(token), token);
  // httplib builds the header value, so the reader is checked against an independent encoder and
  // not against its own idea of the format.
  auto header = httplib::make_basic_authentication_header("42", token).second;
  std::optional<Credentials> read = readCredentials(header);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->uid, 42);
  EXPECT_EQ(read->token, token);
  // The headers built by httplib here are well formed and fail on their content: uid 0, a uid that
  // is no number, and an empty token.
  for (const std::string& bad : {std::string("Bearer ") + token, std::string("Basic !!!!"), std::string("Basic "),
                                 httplib::make_basic_authentication_header("0", token).second,
                                 httplib::make_basic_authentication_header("x", token).second,
                                 httplib::make_basic_authentication_header("42", "").second, std::string("Basic NDI=")})
    EXPECT_FALSE(readCredentials(bad).has_value()) << bad;
}

}  // namespace
}  // namespace velkan_server
