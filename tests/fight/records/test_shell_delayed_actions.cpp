// Synchronized delayed actions: steps from seconds, running at the due step
// and not before, order, cancelling, actions scheduled while running, and
// that the main object advances them only in fixed steps (not while paused).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_capture.h"
#include "engine/time.h"
#include "fight/records/delayed_actions.h"
#include "fight/main/fight_main.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

using fight::DelayedAction;
using fight::DelayedTarget;
using fight::SynchronizedDelayedActions;

TEST(DelayedActionsTest, StepsForRoundsToWholeSteps) {
  struct Case {
    double seconds;
    double step;
    std::int64_t steps;
  };
  // The quotient is rounded to the nearest whole number: 0.009 / 0.02 is 0.45 and gives 0, while
  // 0.011 / 0.02 is 0.55 and gives 1. A negative delay gives 0, and so does a step length of zero,
  // where there is nothing to divide by.
  const Case cases[] = {{2.0, 1.0 / 60, 120}, {2.0, 0.02, 100}, {1.5, 1.0 / 60, 90}, {0.5, 0.02, 25}, {0.009, 0.02, 0},
                        {0.011, 0.02, 1},     {0.0, 0.02, 0},   {-1.0, 0.02, 0},     {1.0, 0.0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SynchronizedDelayedActions::stepsFor(c.seconds, c.step), c.steps) << c.seconds << " / " << c.step;
  }
}

// A delay of 2.0 s at 0.02 s per step is 100 steps. After 99 nothing may have run. The handler
// then reads currentStep() as 100, so the counter has already moved on when the due actions run.
TEST(DelayedActionsTest, RunsAtTheFirstStepAfterTheDelayNotBefore) {
  SynchronizedDelayedActions actions;
  std::vector<std::int64_t> ranAt;
  actions.setHandler(DelayedTarget::BattleHub, [&](const DelayedAction&) { ranAt.push_back(actions.currentStep()); });
  actions.schedule(DelayedTarget::BattleHub, 7, 2.0, 0.02);
  for (int i = 0; i < 99; ++i) actions.step();
  EXPECT_TRUE(ranAt.empty());
  actions.step();
  EXPECT_EQ(ranAt, (std::vector<std::int64_t>{100}));
  // Further steps show that an action runs once and is then gone from the pending list.
  for (int i = 0; i < 10; ++i) actions.step();
  EXPECT_EQ(ranAt.size(), 1u);
  EXPECT_EQ(actions.pendingCount(), 0u);
}

// Each entry reads target:kind:arg. Step 1 runs kind 2 and then kind 4, step 3 runs kind 1 and
// then kind 3, in both cases as they were scheduled. On step 3 target 3 runs before target 2, so
// the target's number plays no part in the order.
TEST(DelayedActionsTest, RunsByDueStepThenBySchedulingOrderWithTheirData) {
  SynchronizedDelayedActions actions;
  std::vector<std::string> ran;
  auto record = [&ran](const DelayedAction& a) {
    ran.push_back(std::to_string(static_cast<int>(a.target)) + ":" + std::to_string(a.kind) + ":" +
                  std::to_string(a.arg));
  };
  actions.setHandler(DelayedTarget::Player1Fighter, record);
  actions.setHandler(DelayedTarget::Player2Fighter, record);
  actions.scheduleSteps(DelayedTarget::Player2Fighter, 1, 3, 10);
  actions.scheduleSteps(DelayedTarget::Player1Fighter, 2, 1, 20);
  actions.scheduleSteps(DelayedTarget::Player1Fighter, 3, 3, 30);
  actions.scheduleSteps(DelayedTarget::Player2Fighter, 4, 0, 40);  // 0 is the next step too
  for (int i = 0; i < 3; ++i) actions.step();
  EXPECT_EQ(ran, (std::vector<std::string>{"2:2:20", "3:4:40", "3:1:10", "2:3:30"}));
}

TEST(DelayedActionsTest, CancelledActionsNeverRunEvenFromAnEarlierActionOfTheSameStep) {
  SynchronizedDelayedActions actions;
  std::vector<int> ran;
  // Declared before the handler because the handler reads it by reference. It gets its value only
  // once the second action is scheduled, well before step 5 runs.
  std::uint64_t second = 0;
  actions.setHandler(DelayedTarget::BattleHub, [&](const DelayedAction& a) {
    ran.push_back(a.kind);
    if (a.kind == 1) actions.cancel(second);
  });
  actions.scheduleSteps(DelayedTarget::BattleHub, 1, 5);
  second = actions.scheduleSteps(DelayedTarget::BattleHub, 2, 5);
  const std::uint64_t third = actions.scheduleSteps(DelayedTarget::BattleHub, 3, 2);
  EXPECT_TRUE(actions.cancel(third));
  // The return value tells whether something was removed, so cancelling the same id again gives
  // false.
  EXPECT_FALSE(actions.cancel(third));
  // Six steps go past both due steps, 2 and 5. Kinds 2 and 3 had their chance to run, and only
  // kind 1 did.
  for (int i = 0; i < 6; ++i) actions.step();
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST(DelayedActionsTest, CancelTargetDropsOnlyThatTargetsActions) {
  SynchronizedDelayedActions actions;
  int ran = 0;
  // The two handlers add different amounts so that the sum tells who ran: 10 is player 2 once, 11
  // would be both, and 20 player 2 twice.
  actions.setHandler(DelayedTarget::Player1Fighter, [&](const DelayedAction&) { ran += 1; });
  actions.setHandler(DelayedTarget::Player2Fighter, [&](const DelayedAction&) { ran += 10; });
  actions.scheduleSteps(DelayedTarget::Player1Fighter, 1, 1);
  actions.scheduleSteps(DelayedTarget::Player2Fighter, 1, 1);
  actions.cancelTarget(DelayedTarget::Player1Fighter);
  actions.step();
  actions.step();
  EXPECT_EQ(ran, 10);
}

TEST(DelayedActionsTest, AnActionScheduledWhileRunningWaitsForALaterStep) {
  SynchronizedDelayedActions actions;
  std::vector<std::int64_t> ranAt;
  actions.setHandler(DelayedTarget::BattleHub, [&](const DelayedAction& a) {
    ranAt.push_back(actions.currentStep());
    // A delay of 0 asked for from within step 1 runs in step 2. If it ran in the same step, an
    // action that schedules itself again with 0 would never let that step end.
    if (a.kind == 1) actions.scheduleSteps(DelayedTarget::BattleHub, 2, 0);
  });
  actions.scheduleSteps(DelayedTarget::BattleHub, 1, 1);
  actions.step();
  EXPECT_EQ(ranAt, (std::vector<std::int64_t>{1}));
  actions.step();
  EXPECT_EQ(ranAt, (std::vector<std::int64_t>{1, 2}));
}

TEST(DelayedActionsTest, AnActionWithoutAHandlerIsDroppedWithAWarning) {
  engine::LogCapture log;
  SynchronizedDelayedActions actions;
  actions.scheduleSteps(DelayedTarget::Game, 9, 0);
  actions.step();
  EXPECT_EQ(actions.pendingCount(), 0u);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "SynchronizedDelayedActions: no handler for target 100, action 9 dropped"));
}

TEST(DelayedActionsTest, ASavedScheduleRunsAgainTheSameWayAfterRestore) {
  SynchronizedDelayedActions actions;
  std::vector<std::string> ran;
  actions.setHandler(DelayedTarget::BattleHub, [&](const DelayedAction& a) {
    ran.push_back(std::to_string(actions.currentStep()) + ":" + std::to_string(a.kind));
  });
  actions.scheduleSteps(DelayedTarget::BattleHub, 1, 2);
  actions.scheduleSteps(DelayedTarget::BattleHub, 2, 4);
  actions.step();
  // Saved after step 1, with kinds 1 and 2 still waiting for steps 2 and 4. The five steps that
  // follow reach step 6 and so cover both.
  const auto saved = actions.save();
  for (int i = 0; i < 5; ++i) actions.step();
  const auto firstRun = ran;
  ran.clear();
  actions.scheduleSteps(DelayedTarget::BattleHub, 3, 1);  // dropped by the restore
  // Restoring brings back the step counter and the pending actions. The handler set earlier still
  // serves the second run.
  actions.restore(saved);
  EXPECT_EQ(actions.save(), saved);
  for (int i = 0; i < 5; ++i) actions.step();
  EXPECT_EQ(ran, firstRun);
  EXPECT_EQ(firstRun, (std::vector<std::string>{"2:1", "4:2"}));
  // Ids go on from the saved ones, so a new action never reuses one.
  const std::uint64_t next = actions.scheduleSteps(DelayedTarget::BattleHub, 4, 1);
  // Kind 3 was given an id after the save. The restore takes the id counter back too, so the next
  // id is one past the saved last one.
  EXPECT_EQ(next, saved.lastId + 1);
}

class MainObjectDelayedActionsTest : public fight_test::ShellTest {};

TEST_F(MainObjectDelayedActionsTest, AdvanceInFixedStepsAndStandStillWhilePaused) {
  engine::GameObject& main = app->createObject("FightMain");
  main.addComponent<fight::FightMain>(false);
  // This must be a reference: the main object advances the schedule held in the globals, and a
  // copy would never move.
  auto& actions = globals().delayedActions;
  int runs = 0;
  actions.setHandler(DelayedTarget::BattleHub, [&runs](const DelayedAction&) { ++runs; });
  app->stepFrame();  // the main object starts
  // The delay is 120 steps at 60 steps a second. The 60 frames before the pause and the 59 after
  // it make 119, so nothing has run yet, and the last two frames pass the due step. The 600 paused
  // frames add nothing.
  actions.schedule(DelayedTarget::BattleHub, 1, 2.0, app->fixedStepSeconds());
  app->runFrames(60);
  // A time scale of zero lets frames go on but brings no fixed steps.
  engine::Time::setTimeScale(0.0);
  app->runFrames(600);
  EXPECT_EQ(runs, 0);
  engine::Time::setTimeScale(1.0);
  app->runFrames(59);
  EXPECT_EQ(runs, 0);
  app->runFrames(2);
  EXPECT_EQ(runs, 1);
}

}  // namespace
