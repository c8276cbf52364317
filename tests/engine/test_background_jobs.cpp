// Background jobs: work handed off the main thread runs on one worker, in
// posting order; waitIdle and teardown wait for all of it, a job that
// throws is logged and the next one still runs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/background_jobs.h"
#include "engine/log_capture.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

using engine::BackgroundJobs;

TEST(BackgroundJobs, JobsRunOffTheCallingThreadInPostingOrderAndWaitIdleWaitsForThem) {
  BackgroundJobs jobs;
  std::mutex mutex;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 50; ++i) {
    jobs.post([&, i] {
      // Slow enough that the first jobs are still running when waitIdle starts.
      if (i < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const std::lock_guard lock(mutex);
      ran.push_back(i);
      threads.push_back(std::this_thread::get_id());
    });
  }
  jobs.post(nullptr);  // ignored
  jobs.waitIdle();
  EXPECT_EQ(jobs.pending(), 0u);
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  for (const std::thread::id id : threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, threads.front()) << "one worker, so jobs never overlap";
  }
}

TEST(BackgroundJobs, DestructionRunsWhatIsLeftAndReleasesItsCaptures) {
  std::atomic<int> ran{0};
  auto capture = std::make_shared<int>(0);
  {
    BackgroundJobs jobs;
    for (int i = 0; i < 5; ++i) {
      jobs.post([&ran, capture] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++ran;
      });
    }
  }
  EXPECT_EQ(ran.load(), 5) << "a job dropped at shutdown would be a file never written";
  EXPECT_EQ(capture.use_count(), 1);
  BackgroundJobs unused;  // never started: destroys without a worker
  unused.waitIdle();
}

TEST(BackgroundJobs, AThrowingJobIsLoggedAndTheNextStillRuns) {
  engine::LogCapture log;
  BackgroundJobs jobs;
  bool after = false;
  jobs.post([] { throw std::runtime_error("disk full"); });
  jobs.post([] { throw 42; });
  jobs.post([&] { after = true; });
  jobs.waitIdle();
  EXPECT_TRUE(after);
  EXPECT_EQ(log.texts(engine::LogLevel::Error),
            (std::vector<std::string>{"Background job threw: disk full", "Background job threw: unknown exception"}));
}

class AppBackgroundJobs : public EngineTest {};

TEST_F(AppBackgroundJobs, TeardownFinishesThemBeforeTheServicesGo) {
  std::atomic<bool> ran{false};
  app->backgroundJobs().post([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine::Log::info("job done");
    ran = true;
  });
  app.reset();
  EXPECT_TRUE(ran.load());
  EXPECT_TRUE(log.contains(engine::LogLevel::Info, "job done"));
}

}  // namespace
}  // namespace engine_test
