// Failures that can come with every request: one line per kind per
// interval, the rest counted and said with the next line of the kind.
#include <gtest/gtest.h>

#include "server/rate_limited_log.h"
#include "server_fixture.h"

namespace velkan_server {
namespace {

using std::chrono::milliseconds;

TEST(RateLimitedLogTest, OneLinePerKindPerIntervalWithTheCountLeftOut) {
  std::vector<std::string> lines;
  std::chrono::steady_clock::time_point now{};
  {
    RateLimitedLog log([&](const std::string& line) { lines.push_back(line); }, milliseconds(1000),
                       [&] { return now; });
    log.write("db", "database gone 1");
    now += milliseconds(10);
    log.write("db", "database gone 2");
    log.write("token", "wrong token 1");
    now += milliseconds(989);
    log.write("db", "database gone 3");  // 999 ms after the first: still inside
    now += milliseconds(1);
    log.write("db", "database gone 4");  // 1000 ms: out again, with the count
    now += milliseconds(2500);
    log.write("db", "database gone 5");  // nothing left out since
    log.write("token", "wrong token 2");
    log.write("token", "wrong token 3");
    log.write("token", "wrong token 4");
  }
  const std::vector<std::string> expected{
      "database gone 1", "wrong token 1", "database gone 4 (2 more like it in the last 1 s)",
      "database gone 5", "wrong token 2", "token: 2 more lines left out",
  };
  EXPECT_EQ(lines, expected);
}

// A storm of refused tokens through the server writes one line.
TEST(RateLimitedLogTest, TheServerLogsOneLineForAStormOfOneFailure) {
  GameServerSettings settings;
  settings.failureLogInterval = std::chrono::hours(1);
  testing::ServerFixture fx(testing::Backend::Sqlite, settings);
  ASSERT_TRUE(fx.ready());
  testing::Session owner = fx.login();
  testing::Session wrong = owner;
  wrong.token = std::string(40, '0');
  const std::size_t before = fx.logLines().size();
  for (long long id = 1; id <= 50; ++id) {
    int status = 0;
    fx.get(testing::bookingTarget(owner.uid, owner.did, id), &status, &wrong);
    EXPECT_EQ(status, 401);
  }
  const std::vector<std::string> lines = fx.logLines();
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back(), "velkan-server /report_booking uid " + std::to_string(owner.uid) + " refused: wrong token");
}

}  // namespace
}  // namespace velkan_server
