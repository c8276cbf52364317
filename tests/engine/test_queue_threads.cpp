// The main-thread queue: work posted from other threads runs on the main
// thread, once per frame, in posting order.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/main_thread_queue.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

class MainThreadQueue : public EngineTest {};

TEST_F(MainThreadQueue, WorkPostedFromAnotherThreadRunsOnTheMainThreadInOrder) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<int> ran;
  bool allOnMain = true;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) {
      // i is captured by value because the work runs long after the loop has ended. The other
      // captures outlive the frame that uses them.
      app->queue().post([&, i] {
        ran.push_back(i);
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
      });
    }
  });
  // Joined before the frame, so all 100 items are queued and the vector needs no lock.
  poster.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the loop drains it";
  app->stepFrame();
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_TRUE(allOnMain);
}

TEST_F(MainThreadQueue, PostingWhileTheLoopRunsLosesNothing) {
  // Holds the posters back until all three exist, so that they post at the same time as each other
  // and as the loop.
  std::atomic<bool> go{false};
  // A plain int is enough, since the increments run on the main thread, which also tests the
  // count.
  int received = 0;
  constexpr int kPerThread = 2000;
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t) {
    posters.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) app->queue().post([&] { ++received; });
    });
  }
  go = true;
  // Bounded by frames, not by time: the posters finish, the loop catches up.
  bool done = app->runUntil([&] { return received == 3 * kPerThread; }, 10'000'000);
  for (auto& t : posters) t.join();
  // One more frame after the target is reached: work run twice would push the count beyond 3 *
  // 2000 = 6000.
  app->stepFrame();
  EXPECT_TRUE(done);
  EXPECT_EQ(received, 3 * kPerThread);
}

TEST_F(MainThreadQueue, WorkPostedWhileDrainingRunsInTheNextFrame) {
  Events ran;
  app->queue().post([&] {
    ran.push_back("first");
    // Posted from inside a drain, so it must wait a frame; otherwise work that reposts itself
    // would keep the drain from ending.
    app->queue().post([&] { ran.push_back("second"); });
  });
  app->stepFrame();
  EXPECT_EQ(ran, Events{"first"});
  app->stepFrame();
  EXPECT_EQ(ran, (Events{"first", "second"}));
}

TEST(MainThreadQueueAlone, ClearDropsPendingWorkUnrun) {
  engine::MainThreadQueue queue;
  int ran = 0;
  // The queued function holds a copy of this pointer, so the count falls back to 1 only once that
  // function is destroyed.
  auto alive = std::make_shared<int>(0);
  queue.post([&ran, alive] { ++ran; });
  queue.post(nullptr);  // ignored
  // Two posts, one pending: the null function was not queued.
  EXPECT_EQ(queue.pending(), 1u);
  queue.clear();
  EXPECT_EQ(alive.use_count(), 1) << "the dropped work's captures are released";
  EXPECT_EQ(queue.drain(), 0u);
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace engine_test
