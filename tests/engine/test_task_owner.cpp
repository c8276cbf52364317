// Tasks and their owners: a destroyed owner's task never resumes and its
// frame is freed at the end of the frame, also when the task destroys its
// own owner; HTTP waits resume in the task pass after the exchange ended.

#include <gtest/gtest.h>

#include <memory>

#include "engine/handle.h"
#include "engine/http_client.h"
#include "engine/task.h"
#include "engine/time.h"
#include "test_app_fixture.h"
#include "tests/support/test_http_server.h"

namespace engine_test {
namespace {

using engine::Task;

// Lives in a coroutine frame; tells when the frame is freed.
struct FrameSentinel {
  // Points at a flag in the test, which must outlive the coroutine frame.
  bool* freed;
  ~FrameSentinel() { *freed = true; }
};

// The sentinel is a local of the coroutine, so it is destroyed with the frame whether the task
// finished or was dropped while waiting.
Task waitForever(Events* events, bool* freed) {
  FrameSentinel sentinel{freed};
  events->push_back("task.begin");
  co_await engine::waitSeconds(1000);
  events->push_back("task.resumed");
}

// The label is taken by value so that it lives in the coroutine frame; a reference to a temporary
// would dangle after the first wait.
Task tick(Events* events, std::string label) {
  for (;;) {
    co_await engine::nextFrame();
    events->push_back(label + ".tick");
  }
}

class TaskOwner : public EngineTest {};

TEST_F(TaskOwner, DestroyedOwnerNeverResumesAndItsFrameIsFreedAtEndOfFrame) {
  auto& object = app->createObject("Owner");
  auto& owner = object.addComponent<Probe>(nullptr, "owner");
  bool freed = false;
  owner.startTask(waitForever(&events, &freed));
  owner.startTask(tick(&events, "owner"));
  app->stepFrame();
  object.destroy();
  EXPECT_FALSE(freed) << "the frame is freed in the end-of-frame sweep";
  // 2,000,000,000 microseconds are 2000 seconds, past the 1000 the task waits for, so only the
  // destroyed owner can explain why it does not resume.
  app->clocks().setGameMicros(2'000'000'000);  // the long wait would be over
  app->stepFrame();
  EXPECT_TRUE(freed);
  app->runFrames(3);
  // One tick comes from the first step and none after destroy(), though the owner was not yet
  // swept when the second step began.
  EXPECT_EQ(events, (Events{"task.begin", "owner.tick"}));
  EXPECT_EQ(app->scheduler().liveCount(), 0u);
}

// Reaches its own owner through a handle. The owner's destruction is deferred, so the coroutine
// frame stays valid until the task suspends again.
Task closeOwnDialog(Events* events, bool* freed, engine::Handle<engine::Component> self) {
  FrameSentinel sentinel{freed};
  co_await engine::nextFrame();
  self->gameObject().destroy();
  events->push_back("closed");  // the rest of this step still runs
  co_await engine::nextFrame();
  events->push_back("resumed after close");
}

TEST_F(TaskOwner, TaskDestroyingItsOwnOwnerIsSafe) {
  auto& dialog = app->createObject("Dialog");
  auto& owner = dialog.addComponent<Probe>(nullptr, "dialog");
  bool freed = false;
  owner.startTask(closeOwnDialog(&events, &freed, engine::Handle<engine::Component>(&owner)));
  app->stepFrame();
  EXPECT_EQ(events, (Events{"closed"}));
  EXPECT_TRUE(freed) << "freed at the end of the frame it closed in";
  EXPECT_EQ(app->find("Dialog"), nullptr);
  app->runFrames(3);
  EXPECT_EQ(events, (Events{"closed"}));
}

Task destroyOther(engine::Handle<engine::GameObject> victim) {
  co_await engine::nextFrame();
  // The handle is tested first, so a victim that is already gone is left alone.
  if (victim) victim->destroy();
}

// The killer's task is started first so that it runs ahead of the victim's. Both are due in the
// same pass, and the destroy must already count for the task still to come.
TEST_F(TaskOwner, OwnerDestroyedEarlierInTheSamePassIsNotResumed) {
  auto& killer = app->createObject("Killer").addComponent<Probe>(nullptr, "killer");
  auto& victimObject = app->createObject("Victim");
  auto& victim = victimObject.addComponent<Probe>(nullptr, "victim");
  killer.startTask(destroyOther(&victimObject));
  victim.startTask(tick(&events, "victim"));
  app->runFrames(3);
  EXPECT_EQ(events, Events{});
}

Task inner(Events* events, bool* freed) {
  FrameSentinel sentinel{freed};
  co_await engine::waitSeconds(1000);
  events->push_back("inner.resumed");
}

Task outer(Events* events, bool* outerFreed, bool* innerFreed) {
  FrameSentinel sentinel{outerFreed};
  // The temporary Task for inner lives in outer's frame while it is awaited, so the two frames
  // must go together when the owner does.
  co_await inner(events, innerFreed);
  events->push_back("outer.resumed");
}

TEST_F(TaskOwner, DestroyedOwnerFreesSubTaskFramesToo) {
  auto& object = app->createObject("Owner");
  auto& owner = object.addComponent<Probe>(nullptr, "owner");
  bool outerFreed = false, innerFreed = false;
  owner.startTask(outer(&events, &outerFreed, &innerFreed));
  app->stepFrame();
  object.destroy();
  app->stepFrame();
  EXPECT_TRUE(outerFreed);
  EXPECT_TRUE(innerFreed);
  EXPECT_EQ(events, Events{});
}

Task stopSelf(Events* events, engine::Handle<engine::Component> self) {
  co_await engine::nextFrame();
  // Called from inside the running task, so its frame cannot be freed here: the next line still
  // uses it.
  self->stopAllTasks();
  events->push_back("stopped");
  co_await engine::nextFrame();
  events->push_back("resumed after stop");
}

TEST_F(TaskOwner, TaskStoppingItselfFinishesItsStepThenNeverResumes) {
  auto& owner = app->createObject("Owner").addComponent<Probe>(nullptr, "owner");
  owner.startTask(stopSelf(&events, engine::Handle<engine::Component>(&owner)));
  app->runFrames(3);
  EXPECT_EQ(events, (Events{"stopped"}));
  EXPECT_EQ(app->scheduler().liveCount(), 0u);
}

TEST_F(TaskOwner, TaskStartedOnADestroyedComponentNeverRuns) {
  auto& object = app->createObject("Owner");
  auto& owner = object.addComponent<Probe>(nullptr, "owner");
  object.destroy();
  bool freed = false;
  // Zero is the result when no task was started. The events stay empty, so not even the part
  // before the first wait ran.
  EXPECT_EQ(owner.startTask(waitForever(&events, &freed)), 0u);
  EXPECT_TRUE(events.empty());
}

// Keeps a plain pointer, so the test must hold the exchange until the task has resumed or been
// dropped.
Task awaitExchange(engine::HttpExchange* exchange, Events* events) {
  co_await engine::waitHttp(*exchange);
  events->push_back("resumed@" + std::to_string(engine::Time::frameCount()) + ":" + exchange->text());
}

TEST_F(TaskOwner, HttpWaitResumesInTheTaskPassAfterTheExchangeEnded) {
  test_support::TestHttpServer server;
  server.setReply("/time", {.body = "tick"});
  auto& owner = app->createObject("Owner").addComponent<Probe>(nullptr, "owner");
  std::unique_ptr<engine::HttpExchange> exchange = app->http().get(server.url("/time"));
  std::uint64_t completedIn = 0;
  exchange->setOnComplete([&](engine::HttpExchange&) {
    completedIn = engine::Time::frameCount();
    events.push_back("complete");
  });
  owner.startTask(awaitExchange(exchange.get(), &events));
  // Two events mean that both the callback and the task have run; the 600 frames bound the wait.
  ASSERT_TRUE(app->runUntil([&] { return events.size() == 2; }, 600));
  ASSERT_GT(completedIn, 0u);
  // The exchange ends too late for that frame's task pass, so the task sees it one frame later:
  // completed in frame 12, resumed in frame 13.
  EXPECT_EQ(events, (Events{"complete", "resumed@" + std::to_string(completedIn + 1) + ":tick"}));
  exchange.reset();
  app.reset();  // closes the kept-alive connection before the server stops
}

TEST_F(TaskOwner, DestroyedOwnerCancelsTheExchangeItsTaskWaitsFor) {
  test_support::TestHttpServer server;
  // With a server that never answers, the exchange is still open when the owner of the waiting
  // task is destroyed.
  server.setReply("/hang", {.mode = test_support::ReplyMode::NeverAnswer});
  auto& object = app->createObject("Owner");
  auto& owner = object.addComponent<Probe>(nullptr, "owner");
  std::unique_ptr<engine::HttpExchange> exchange = app->http().get(server.url("/hang"));
  owner.startTask(awaitExchange(exchange.get(), &events));
  app->stepFrame();
  object.destroy();
  app->stepFrame();
  EXPECT_TRUE(exchange->isCancelled());
  EXPECT_EQ(app->http().inFlight(), 0u);
  EXPECT_EQ(events, Events{});
}

}  // namespace
}  // namespace engine_test
