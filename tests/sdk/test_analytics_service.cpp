/*
 * Writes analytics events to a file as one JSON object per line and reads them back to compare
 * names, parameters and order. Each test has its own temporary directory, and the service that
 * writes is usually closed before the static readFile parses the result. Log captures count the
 * warnings, so a capture has to exist before the call whose warnings it should see.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log_capture.h"
#include "sdk/analytics/analytics_service.h"
#include "tests/support/temp_dir.h"

namespace sdk {
namespace {

using test_support::TempDir;

TEST(AnalyticsServiceTest, AppendsEventsWithTypedParamsInOrder) {
  TempDir dir;
  auto file = dir.path() / AnalyticsService::kFileName;
  {
    AnalyticsService service(file);
    // An empty text is still a parameter and has to come back as one, unlike the event below that
    // has none.
    service.logEvent("level_start", {{"name", std::string("")}});
    service.logEvent("level_revive", {{"name", std::string("dunk")}, {"cnt", 2}});
    service.logEvent("open_ui_levels");
    EXPECT_EQ(service.sent(), 3u);
  }
  // A later run appends to the same file.
  AnalyticsService(file).logEvent("ad_fail_load", {{"name", std::string("reward")}, {"cnt", -1}});

  std::vector<AnalyticsEvent> expected{
      {"level_start", {{"name", std::string("")}}},
      {"level_revive", {{"name", std::string("dunk")}, {"cnt", 2}}},
      {"open_ui_levels", {}},
      {"ad_fail_load", {{"name", std::string("reward")}, {"cnt", -1}}},
  };
  EXPECT_EQ(AnalyticsService::readFile(file), expected);
  // An integer parameter and a text holding digits stay distinct.
  AnalyticsService(file).logEvent("x", {{"id", std::string("4")}});
  // The value is a variant, so equality also compares the held type: an integer 4 read back here
  // would not equal the text "4".
  EXPECT_EQ(AnalyticsService::readFile(file).back().params[0].second, AnalyticsValue(std::string("4")));
}

// Each thread fills its names with its own letter and counts from 0 to 199, so a torn line or a
// lost event shows up as a bad line, a wrong total or a gap in the count.
TEST(AnalyticsServiceTest, AcceptsEventsFromSeveralThreadsWithoutLosingOrMixingLines) {
  TempDir dir;
  auto file = dir.path() / AnalyticsService::kFileName;
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  {
    AnalyticsService service(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&service, t] {
        for (int i = 0; i < kEach; ++i)
          service.logEvent("banner_ad", {{"name", std::string(64, static_cast<char>('a' + t))}, {"cnt", i}});
      });
    for (auto& thread : threads) thread.join();
  }
  engine::LogCapture log;
  auto events = AnalyticsService::readFile(file);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u);
  ASSERT_EQ(events.size(), static_cast<std::size_t>(kThreads * kEach));
  // Holds the next count expected from each thread. Threads may interleave freely, but the events
  // of one thread keep their order: a name of "ccc..." gives t = 2 and must carry next[2].
  std::vector<int> next(kThreads, 0);
  for (const auto& event : events) {
    int t = std::get<std::string>(event.params[0].second)[0] - 'a';
    // Fatal checks, because t is used as an index into next just below.
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(std::get<std::int32_t>(event.params[1].second), next[t]++);
  }
}

// The third line is valid JSON, but 1.5 is neither an integer nor a text, so it is skipped like
// the line that does not parse. Empty params are allowed.
TEST(AnalyticsServiceTest, SkipsLinesThatAreNotEvents) {
  TempDir dir;
  auto file = dir.path() / AnalyticsService::kFileName;
  std::ofstream(file) << "{\"event\":\"login_fail\",\"params\":{\"type\":\"login\"}}\n"
                      << "not json\n"
                      << "{\"event\":\"x\",\"params\":{\"v\":1.5}}\n"
                      << "{\"event\":\"update\",\"params\":{}}\n";
  engine::LogCapture log;
  auto events = AnalyticsService::readFile(file);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "login_fail");
  EXPECT_EQ(events[1].name, "update");
  EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, "AnalyticsService: ").size(), 2u);
}

// Events that could not be written are left out of sent(), and the second failure adds no further
// warning.
TEST(AnalyticsServiceTest, AnUnwritableFileWarnsOnceAndDropsEvents) {
  TempDir dir;
  auto file = dir.path() / "blocked";
  std::filesystem::create_directories(file);  // a directory where the file should be
  engine::LogCapture log;
  AnalyticsService service(file);
  service.logEvent("a");
  service.logEvent("b");
  EXPECT_EQ(service.sent(), 0u);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, "AnalyticsService: cannot write").size(), 1u);
}

}  // namespace
}  // namespace sdk
