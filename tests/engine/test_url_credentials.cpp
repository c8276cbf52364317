#include "engine/url_credentials.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlCredentials, TakesTheUserInformationOutAsABasicHeader) {
  struct Case {
    const char* url;
    const char* withoutCredentials;  // nullptr: the URL carries none
    const char* authorization;
  };
  const Case cases[] = {
      {"http://1:abc@127.0.0.1:8780/queryuser?uid=1", "http://127.0.0.1:8780/queryuser?uid=1", "Basic MTphYmM="},
      // Percent-decoded first, as libcurl does: the token's own "+/=" survive.
      {"http://7:a%2Bb%2Fc%3D@host/x", "http://host/x", "Basic NzphK2IvYz0="},
      {"https://1:@host", "https://host", "Basic MTo="},
      {"http://12:p%40ss@host:1/a@b", "http://host:1/a@b", "Basic MTI6cEBzcw=="},
      {"http://host/path@not-user-info", nullptr, nullptr},
      {"http://host?q=a@b", nullptr, nullptr},
      {"/relative@path", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto taken = engine::takeUrlCredentials(c.url);
    if (c.withoutCredentials == nullptr) {
      EXPECT_FALSE(taken.has_value());
      continue;
    }
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->url, c.withoutCredentials);
    EXPECT_EQ(taken->authorization, c.authorization);
  }
}

}  // namespace
