/*
 * Checks three encoders against one table, each row holding an input and the text expected from
 * each of them. urlEncode escapes characters such as &, =, # and + that escapeUrl keeps, and
 * formEncode goes further, writing a space as + and escaping : and /. Two more tests feed
 * escapeUrl a finished URL and run urlEncode and escapeUrl over the bytes from 0x80 to 0xff.
 */
#include "engine/url_encode.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase {
  const char* input;
  const char* value;  // urlEncode
  const char* url;    // escapeUrl
  const char* form;   // formEncode
};

// The percent sign depends on what follows it: in "100%" no hex digits do, so escapeUrl writes
// %25, but it keeps "%20" as an escape already made, where urlEncode gives %2520.
const EncodeCase kCases[] = {
    {"2019-05-01 08:00:00", "2019-05-01%2008:00:00", "2019-05-01%2008:00:00", "2019-05-01+08%3A00%3A00"},
    {"08:00:00", "08:00:00", "08:00:00", "08%3A00%3A00"},
    {"2,3~2", "2,3~2", "2,3~2", "2%2C3%7E2"},
    {"&", "%26", "&", "%26"},
    {"a=b", "a%3Db", "a=b", "a%3Db"},
    {"#frag", "%23frag", "#frag", "%23frag"},
    {"1+1", "1%2B1", "1+1", "1%2B1"},
    {"100%", "100%25", "100%25", "100%25"},
    {"%20", "%2520", "%20", "%2520"},
    {"say \"hi\"", "say%20%22hi%22", "say%20%22hi%22", "say+%22hi%22"},
    {"it's", "it%27s", "it's", "it%27s"},
    {"<b>", "%3Cb%3E", "%3Cb%3E", "%3Cb%3E"},
    {"a|b\\c^d`e{f}", "a%7Cb%5Cc%5Ed%60e%7Bf%7D", "a%7Cb%5Cc%5Ed%60e%7Bf%7D", "a%7Cb%5Cc%5Ed%60e%7Bf%7D"},
    {"[1]", "%5B1%5D", "[1]", "%5B1%5D"},
    {"tab\tnl\n", "tab%09nl%0A", "tab%09nl%0A", "tab%09nl%0A"},
    {"J\xC3\xBCrgen", "J%C3%BCrgen", "J%C3%BCrgen", "J%C3%BCrgen"},
    {"-._~!$()*;@/?", "-._~!$()*;@/?", "-._~!$()*;@/?", "-._%7E%21%24%28%29*%3B%40%2F%3F"},
    {"", "", "", ""},
};

TEST(UrlEncode, EncodesWhatCannotStandInItsPlace) {
  for (const EncodeCase& c : kCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(engine::urlEncode(c.input), c.value);
    EXPECT_EQ(engine::escapeUrl(c.input), c.url);
    EXPECT_EQ(engine::formEncode(c.input), c.form);
  }
}

TEST(UrlEncode, EscapeUrlLeavesAnEncodedUrlAlone) {
  const std::string url = "http://127.0.0.1:8780/login?uid=0&ver=0.1.0&model=" + engine::urlEncode("Linux x86_64") +
                          "&time=" + engine::urlEncode("2019-05-01 08:00:00");
  EXPECT_EQ(url, "http://127.0.0.1:8780/login?uid=0&ver=0.1.0&model=Linux%20x86_64&time=2019-05-01%2008:00:00");
  // Neither %20 in the URL may turn into %2520.
  EXPECT_EQ(engine::escapeUrl(url), url);
}

TEST(UrlEncode, EveryByteOutsideAsciiIsEncoded) {
  for (int byte = 0x80; byte <= 0xff; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    // Room for three characters, such as %80, and the terminating null.
    char expected[4];
    std::snprintf(expected, sizeof expected, "%%%02X", byte);
    EXPECT_EQ(engine::urlEncode(text), expected);
    EXPECT_EQ(engine::escapeUrl(text), expected);
  }
}

}  // namespace
