// Timed tasks: the waits in game and real time, next frame, resume order,
// sub-tasks, stopping, exceptions.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/task.h"
#include "engine/time.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

using engine::Task;

// A component that owns the tasks and records nothing itself.
Probe& silentHost(engine::App& app) { return app.createObject("Host").addComponent<Probe>(nullptr, "host"); }

// Records the frame number it resumed in.
Task waitThenRecord(engine::TaskWait (*makeWait)(double), double seconds, std::uint64_t* resumedAt) {
  // The wait maker is a function pointer, so one coroutine serves every row of the case table.
  // `resumedAt` is written after a suspension, so its target must outlive the task.
  co_await makeWait(seconds);
  *resumedAt = engine::Time::frameCount();
}

// Gives nextFrame the signature of the timed waits so that it fits the same table; the argument is
// ignored.
engine::TaskWait nextFrameWait(double) { return engine::nextFrame(); }

struct WaitCase {
  const char* name;
  engine::TaskWait (*makeWait)(double);
  double seconds;
  double timeScale;
  std::uint64_t expectedFrame;  // 0: not within 30 frames
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class TaskWaits : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TaskWaits, ResumeInTheExpectedFrame) {
  const WaitCase& c = GetParam();
  app->setHeadlessFrameSeconds(0.01);
  app->setTimeScale(c.timeScale);
  auto& host = silentHost(*app);
  // Frames count from 1, so a value still 0 after the run means the task did not resume.
  std::uint64_t resumedAt = 0;
  // Started outside a frame; frame 1 is the first that can resume it.
  host.startTask(waitThenRecord(c.makeWait, c.seconds, &resumedAt));
  app->runFrames(30);
  EXPECT_EQ(resumedAt, c.expectedFrame);
}

// With 0.01 s frames, 0.05 s of game time takes 5 frames at scale 1 and 10 at scale 0.5, where a
// frame adds 0.005 s. Real-time waits take 5 frames at each scale listed. A zero or negative wait
// still suspends once and resumes in frame 1.
const WaitCase kWaitCases[] = {
    {"GameWait", engine::waitSeconds, 0.05, 1.0, 5},
    {"GameWaitHalfSpeed", engine::waitSeconds, 0.05, 0.5, 10},
    {"GameWaitFrozenAtScaleZero", engine::waitSeconds, 0.05, 0.0, 0},
    {"GameWaitZeroIsNextFrame", engine::waitSeconds, 0.0, 1.0, 1},
    {"GameWaitNegativeIsNextFrame", engine::waitSeconds, -3.0, 1.0, 1},
    {"GameWaitZeroAtScaleZeroIsNextFrame", engine::waitSeconds, 0.0, 0.0, 1},
    {"RealWait", engine::waitRealSeconds, 0.05, 1.0, 5},
    {"RealWaitIgnoresScaleZero", engine::waitRealSeconds, 0.05, 0.0, 5},
    {"RealWaitIgnoresHalfSpeed", engine::waitRealSeconds, 0.05, 0.5, 5},
    {"RealWaitZeroIsNextFrame", engine::waitRealSeconds, 0.0, 1.0, 1},
    {"NextFrame", nextFrameWait, 0.0, 1.0, 1},
    {"NextFrameAtScaleZero", nextFrameWait, 0.0, 0.0, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, TaskWaits, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Tasks : public EngineTest {};

// `label` is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary would dangle when the line after the wait reads it.
Task record(Events* events, std::string label, double seconds) {
  events->push_back(label + ".begin");
  co_await engine::waitSeconds(seconds);
  events->push_back(label + ".end");
}

TEST_F(Tasks, StartsAtOnceAndRunsToItsFirstAwait) {
  auto& host = silentHost(*app);
  engine::TaskId id = host.startTask(record(&events, "t", 1.0));
  EXPECT_EQ(events, (Events{"t.begin"}));
  EXPECT_TRUE(app->scheduler().isRunning(id));
}

TEST_F(Tasks, ResumeInOrderOfDueTimeThenOfStarting) {
  // One 0.02 s frame reaches both 0.015 and 0.02. "late" is started first, so resuming by start
  // order alone would fail the check.
  app->setHeadlessFrameSeconds(0.02);
  auto& host = silentHost(*app);
  // All three are due in frame 1; the earliest due time goes first, equal
  // ones in the order they were started.
  host.startTask(record(&events, "late", 0.02));
  host.startTask(record(&events, "earlyA", 0.015));
  host.startTask(record(&events, "earlyB", 0.015));
  app->stepFrame();
  EXPECT_EQ(only(events, "end"), (Events{"earlyA.end", "earlyB.end", "late.end"}));
}

// Never finishes by itself, so it stays live in the scheduler until something stops it.
Task countFrames(int* count) {
  for (;;) {
    co_await engine::nextFrame();
    ++*count;
  }
}

// If the new wait were served in the pass that had just resumed the task, one frame would count
// more than once.
TEST_F(Tasks, ResumedTaskWaitingAgainWaitsForTheNextPass) {
  auto& host = silentHost(*app);
  int count = 0;
  host.startTask(countFrames(&count));
  app->runFrames(5);
  EXPECT_EQ(count, 5);
}

Task child(Events* events, double seconds) {
  events->push_back("child.begin");
  co_await engine::waitSeconds(seconds);
  events->push_back("child.end");
}

Task parent(Events* events) {
  events->push_back("parent.begin");
  co_await child(events, 0.05);
  events->push_back("parent.after");
  co_await engine::nextFrame();
  events->push_back("parent.end");
}

// Starting the parent also starts the child, up to the child's wait. In frame 5 the 0.05 s are
// over: the child ends and the parent goes on in the same frame. Its own nextFrame then puts
// "parent.end" in frame 6.
TEST_F(Tasks, SubTaskRunsAsAStepOfItsCaller) {
  app->setHeadlessFrameSeconds(0.01);
  auto& host = silentHost(*app);
  engine::TaskId id = host.startTask(parent(&events));
  EXPECT_EQ(events, (Events{"parent.begin", "child.begin"}));
  app->runFrames(5);
  EXPECT_EQ(events, (Events{"parent.begin", "child.begin", "child.end", "parent.after"}));
  app->stepFrame();
  EXPECT_EQ(events.back(), "parent.end");
  EXPECT_FALSE(app->scheduler().isRunning(id));
  EXPECT_EQ(app->scheduler().liveCount(), 0u);
}

// Waits once before throwing, so the exception leaves a later resume, not the start call.
Task throwingChild() {
  co_await engine::nextFrame();
  throw std::runtime_error("child failed");
}

Task catchingParent(std::string* caught) {
  try {
    co_await throwingChild();
  } catch (const std::exception& e) {
    *caught = e.what();
  }
}

TEST_F(Tasks, SubTaskExceptionReachesItsCaller) {
  auto& host = silentHost(*app);
  std::string caught;
  host.startTask(catchingParent(&caught));
  app->stepFrame();
  EXPECT_EQ(caught, "child failed");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

Task throwAfter(int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::nextFrame();
  throw std::runtime_error("boom");
}

// The throwing task is started first and fails in frame 2. The counter still reaches 4, so neither
// that frame nor the later ones lost its resume, and it is the one task left alive.
TEST_F(Tasks, EscapingExceptionIsLoggedAndTheLoopGoesOn) {
  auto& host = silentHost(*app);
  int count = 0;
  host.startTask(throwAfter(2));
  host.startTask(countFrames(&count));
  app->runFrames(4);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Task of Probe on \"Host\" threw: boom"));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(app->scheduler().liveCount(), 1u);
}

// Both tasks count frame 1. After the first is stopped, three more frames bring `b` to 4 while `a`
// stays at 1; stopping the rest freezes `b` too.
TEST_F(Tasks, StoppedTaskNeverResumes) {
  auto& host = silentHost(*app);
  int a = 0, b = 0;
  engine::TaskId first = host.startTask(countFrames(&a));
  host.startTask(countFrames(&b));
  app->stepFrame();
  host.stopTask(first);
  app->runFrames(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
  host.stopAllTasks();
  app->runFrames(2);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(app->scheduler().liveCount(), 0u);
}

// The inner block destroys the task before the frame runs. Not even "dropped.begin" is recorded,
// so creating a task runs none of its body; startTask does that.
TEST_F(Tasks, TaskNeverHandedToTheSchedulerNeverRuns) {
  { Task dropped = record(&events, "dropped", 0); }
  app->stepFrame();
  EXPECT_TRUE(events.empty());
}

TEST_F(Tasks, AppOwnedTaskRunsUntilItEnds) {
  int count = 0;
  app->startTask(countFrames(&count));
  app->runFrames(3);
  EXPECT_EQ(count, 3);
}

// The first frame uses 0.01 s of the 0.03 s wait, the 50 frozen frames use nothing, and two frames
// at scale 1 cover the remaining 0.02 s.
TEST_F(Tasks, GameTimeWaitResumesWhenTheScaleComesBack) {
  app->setHeadlessFrameSeconds(0.01);
  auto& host = silentHost(*app);
  host.startTask(record(&events, "paused", 0.03));
  app->stepFrame();
  app->setTimeScale(0);
  app->runFrames(50);
  EXPECT_EQ(only(events, "end"), Events{});
  app->setTimeScale(1);
  app->runFrames(2);
  EXPECT_EQ(only(events, "end"), (Events{"paused.end"}));
}

// The lambda copies the pointer, not the flag, so each check sees the current value; the flag must
// outlive the wait.
Task waitForFlag(const bool* flag, std::uint64_t* resumedAt) {
  co_await engine::waitUntil([flag] { return *flag; });
  *resumedAt = engine::Time::frameCount();
}

TEST_F(Tasks, ConditionSetByPostedWorkResumesInTheNextPass) {
  auto& host = silentHost(*app);
  bool flag = false;
  std::uint64_t resumedAt = 0;
  host.startTask(waitForFlag(&flag, &resumedAt));
  app->runFrames(3);
  EXPECT_EQ(resumedAt, 0u);
  // Posted work runs after the task pass of its frame.
  app->queue().post([&] { flag = true; });
  // This is frame 4: its task pass sees the flag still false, then the posted work sets it. Frame
  // 5 is the first whose pass finds it true.
  app->stepFrame();
  EXPECT_EQ(resumedAt, 0u);
  app->stepFrame();
  EXPECT_EQ(resumedAt, 5u);
}

TEST_F(Tasks, ConditionAlreadyTrueStillWaitsForTheNextFrame) {
  auto& host = silentHost(*app);
  bool flag = true;
  std::uint64_t resumedAt = 0;
  host.startTask(waitForFlag(&flag, &resumedAt));
  EXPECT_EQ(resumedAt, 0u);
  app->stepFrame();
  EXPECT_EQ(resumedAt, 1u);
}

Task waitThrowingCondition(bool* resumed) {
  co_await engine::waitUntil([]() -> bool { throw std::runtime_error("bad check"); });
  *resumed = true;
}

// Counting a failed check as true lets the task go on instead of waiting for a condition that
// throws at each check.
TEST_F(Tasks, ThrowingConditionIsLoggedAndCountsAsTrue) {
  auto& host = silentHost(*app);
  bool resumed = false;
  host.startTask(waitThrowingCondition(&resumed));
  app->stepFrame();
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Task wait condition threw: bad check"));
}

}  // namespace
}  // namespace engine_test
