/*
 * Checks what the process-wide Log passes on to its outputs: LogCapture objects, stderr and a
 * plain log file. A capture records the lines logged while it exists, and several can listen at
 * once. A file receives the lines logged between setFile() and closeFile(), so the order of those
 * calls decides what it holds.
 */
#include "engine/log.h"
#include "engine/log_capture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;

TEST(Log, CaptureRecordsLevelAndExactTextInOrder) {
  LogCapture capture;
  Log::info("ProfileController.Login : http://127.0.0.1/login?uid=0");
  Log::warning("  padded text  ");
  Log::error("");
  Log::info("getTime Received: {\"time\":1}\n");
  const std::vector<LogLine> expected{
      {LogLevel::Info, "ProfileController.Login : http://127.0.0.1/login?uid=0"},
      {LogLevel::Warning, "  padded text  "},
      {LogLevel::Error, ""},
      {LogLevel::Info, "getTime Received: {\"time\":1}\n"},
  };
  EXPECT_EQ(capture.lines(), expected);
  EXPECT_TRUE(capture.contains(LogLevel::Warning, "  padded text  "));
  EXPECT_FALSE(capture.contains(LogLevel::Info, "  padded text  "));
  // Without a level, contains() still compares the full text, and the recorded line has spaces
  // around these words. Only startingWith() matches on a part.
  EXPECT_FALSE(capture.contains("padded text"));
  EXPECT_EQ(capture.count(LogLevel::Info), 2u);
  EXPECT_EQ(capture.startingWith(LogLevel::Info, "getTime "), std::vector<std::string>{expected[3].text});
  capture.clear();
  EXPECT_TRUE(capture.lines().empty());
}

TEST(Log, NestedCapturesEachSeeTheirLines) {
  LogCapture outer;
  Log::info("first");
  {
    LogCapture inner;
    Log::warning("second");
    EXPECT_EQ(inner.lines(), (std::vector<LogLine>{{LogLevel::Warning, "second"}}));
  }
  Log::error("third");
  EXPECT_EQ(outer.texts(LogLevel::Info), std::vector<std::string>{"first"});
  // The outer capture also gets the line logged while the inner one existed, hence 3 and not 2.
  EXPECT_EQ(outer.lines().size(), 3u);
}

TEST(Log, LinesFromManyThreadsAreAllKeptWhole) {
  LogCapture capture;
  constexpr int kThreads = 8;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log::info("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  // All writers have to finish before the lines are read, or the count of 8 * 500 = 4000 could
  // come up short.
  for (auto& thread : threads) thread.join();

  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  // Each thread's lines arrive whole and in its own order.
  std::vector<int> next(kThreads, 0);
  for (const LogLine& line : lines) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &t, &i), 2) << line.text;
    // next[t] is the line number due from thread t. Threads may interleave freely, but each one
    // has to count 0, 1, 2 and so on without a gap or a repeat.
    ASSERT_EQ(i, next[t]++);
  }
}

TEST(Log, WritesPlainLinesToStderrAndTheLogFile) {
  test_support::TempDir dir;
  ASSERT_TRUE(Log::setFile(dir / "velkan.log"));
  testing::internal::CaptureStderr();
  Log::info("hello");
  Log::warning("careful");
  Log::error("BookingController.ReportLevelIfHave Web Error: Couldn't connect to server");
  const std::string err = testing::internal::GetCapturedStderr();
  Log::closeFile();
  // Logged after stderr was collected and the file closed, so it may appear in neither text below.
  Log::info("after close");

  const std::string expected =
      "[info] hello\n[warning] careful\n"
      "[error] BookingController.ReportLevelIfHave Web Error: Couldn't connect to server\n";
  EXPECT_EQ(err, expected);
  EXPECT_EQ(dir.read("velkan.log"), expected);
}

TEST(Log, UnopenableFileIsAWarningNotAFailure) {
  test_support::TempDir dir;
  LogCapture capture;
  dir.write("file", "x");
  // "file" is a plain file, so no path can be opened beneath it. Log reports this through itself
  // as a single warning.
  EXPECT_FALSE(Log::setFile(dir / "file" / "velkan.log"));
  EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
  Log::info("still logging");
  EXPECT_TRUE(capture.contains(LogLevel::Info, "still logging"));
}

}  // namespace
