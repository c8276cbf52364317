// The driver's start, its fixed step (input readiness, timer, time over) and
// pause, through the real battle scene.
#include <cmath>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "fight/main/fight_main.h"
#include "fight/session/fighter_controller.h"
#include "game/battle/training_room.h"

namespace battle_test {
namespace {

using velkan::VelkanBattle;

// Plays fights through the real battle scene to check how the driver starts, how its clock runs
// down to time over, and how pausing halts and resumes it. A test opens an app, configures the
// fight, loads the scene, then advances it with step or runUntil and reads the driver through
// battle() and the simulation through sim(). Listeners on the driver's events record what it
// announces, so they are added before the moment under test. TimerLog's listener captures the
// log's own address, so the log must stay in place while the battle can still fire. Looped cases
// drop the app at their end.
struct TimerLog {
  std::vector<float> events;
  void attach(VelkanBattle& battle) {
    battle.OnTimer.add([this](float t) { events.push_back(t); });
  }
};

TEST_F(BattleTest, StartStopsAtAMissingCharacterOrStageWithItsMessage) {
  struct Case {
    const char* missing;
    const char* message;
  };
  for (const Case& c : {Case{"p1", "No character selected for player 1."},
                        Case{"p2", "No character selected for player 2."}, Case{"stage", "No stage selected."}}) {
    SCOPED_TRACE(c.missing);
    open();
    configure(1, 2, 1, fight::GameMode::StoryMode, 101);
    const std::string missing = c.missing;
    if (missing == "p1") config().player1Character.reset();
    if (missing == "p2") config().player2Character.reset();
    if (missing == "stage") config().selectedStage.reset();
    // Half speed is a marker: it is neither a stopped nor a normal time scale, so any write by the
    // driver would show in the comparison below.
    engine::Time::setTimeScale(0.5);
    app->loadScene(velkan::kBattleSceneName);
    step(3);
    // Three steps have passed, so a count of one also shows that the failed start is not tried
    // again on later steps.
    EXPECT_EQ(log.count(engine::LogLevel::Error, c.message), 1u);
    EXPECT_FALSE(VelkanBattle::p1Fighter);
    EXPECT_FALSE(VelkanBattle::p2Fighter);
    // The start stops before an attempt is recorded, although a story level is configured: no id
    // is taken and the table stays empty.
    EXPECT_EQ(battle()._tryId, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), 0);
    EXPECT_EQ(battle().gameState(), VelkanBattle::State::StartUp);
    // The driver never unpaused: the time scale is as it was.
    EXPECT_EQ(engine::Time::timeScale(), 0.5);
    app.reset();
    // The log outlives the app, so it is emptied to keep the counts of one case out of the next.
    log.clear();
  }
}

TEST_F(BattleTest, StartCreatesBothFightersFromCopiesAndRunsInGame) {
  open();
  configure(1, 2);
  // Held from before the load, so the checks below can compare the fight's record with the
  // roster's own.
  const auto roster1 = config().characters[0];
  loadBattle();
  ASSERT_TRUE(VelkanBattle::p1Fighter);
  ASSERT_TRUE(VelkanBattle::p2Fighter);
  EXPECT_EQ(VelkanBattle::p1Fighter->gameObject().name(), "Player1");
  EXPECT_EQ(VelkanBattle::p1Fighter->gameObject().parent()->name(), "GameEngine");
  // The fight's record is a copy: the roster's record keeps player number 0.
  EXPECT_NE(config().player1Character.get(), roster1.get());
  EXPECT_EQ(config().player1Character->playerNum, 1);
  EXPECT_EQ(config().player2Character->playerNum, 2);
  EXPECT_EQ(roster1->playerNum, 0);
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::InGame);
  EXPECT_EQ(config().currentRound, 1);
  EXPECT_NE(battle().gameEngine->findChild("Stage_" + config().selectedStage->stageName), nullptr);
  // A number that belongs to neither player gives null, not one of the two fighters.
  EXPECT_EQ(battle().GetFighter(3), nullptr);
  EXPECT_EQ(battle().GetFighter(1), VelkanBattle::p1Fighter.get());
}

TEST_F(BattleTest, AMissingStageTemplateIsLoggedAndTheFightGoesOn) {
  struct Case {
    bool byPath;
    const char* message;
  };
  for (const Case& c :
       {Case{true, "Stage template not found at \"stages/nowhere\""}, Case{false, "Stage \"Bare\" has no template"}}) {
    SCOPED_TRACE(c.message);
    open();
    configure(1, 2);
    app->loadScene(velkan::kBattleSceneName);
    // This step brings the scene in and the start follows on the next one, which leaves a gap to
    // swap the stage before it is built.
    step(1);
    // The edits go to a copy because the selected stage is a shared record; changing it in place
    // would reach its other holders.
    auto stage = std::make_shared<fight::StageOptions>(*config().selectedStage);
    stage->stageName = "Bare";
    // Both sources of a template are made useless, the object here and the path below, so
    // whichever one byPath selects fails with its own message.
    stage->prefab = nullptr;
    stage->stageResourcePath = "stages/nowhere";
    config().selectedStage = stage;
    config().stageLoadingByResourcePath = c.byPath;
    step(1);
    EXPECT_EQ(log.count(engine::LogLevel::Error, c.message), 1u);
    EXPECT_EQ(battle().gameEngine->findChild("Stage_Bare"), nullptr);
    // Unlike a missing stage selection, a missing template costs only the scenery: the fighters
    // exist and the state reaches InGame.
    EXPECT_TRUE(VelkanBattle::p1Fighter);
    EXPECT_EQ(battle().gameState(), VelkanBattle::State::InGame);
    app.reset();
    log.clear();
  }
}

TEST_F(BattleTest, AStepWithAnInputControllerNotReadyChangesNothing) {
  open();
  configure(1, 2);
  loadBattle();
  // The clock has to be running first, or a timer that stands still would prove nothing.
  ASSERT_TRUE(runUntil([this] { return !battle().pauseTimer; }, 600));
  // One controller at a time is held back, since either of them alone must stop the whole step.
  for (ScriptedInput* notReady : {p1Script, p2Script}) {
    notReady->ready = false;
    const float timer = battle().timer;
    const std::uint32_t simStep = sim().state().step;
    const auto hash = sim().hash();
    step(30);
    EXPECT_EQ(battle().timer, timer);
    EXPECT_EQ(sim().state().step, simStep);
    EXPECT_EQ(sim().hash(), hash);
    // Readiness is restored before the other player's turn; the single step after it moves the
    // timer, so the standstill came from the controller alone.
    notReady->ready = true;
    step(1);
    EXPECT_LT(battle().timer, timer);
  }
}

TEST_F(BattleTest, TimerLosesTwoHundredthsPerStepAndAnnouncesEachWholeSecond) {
  // With steps of 0.02 s and a timer speed of 100, read as a percentage, one step takes 0.02 * 100
  // / 100 = 0.02 from the clock.
  open(BattleOptions{.stepSeconds = 0.02, .ads = false, .settings = {}});
  configure(1, 2);
  config().roundOptions.roundTime = 60.0f;
  config().roundOptions.timerSpeed = 100.0f;
  app->loadScene(velkan::kBattleSceneName);
  step(1);
  TimerLog timers;
  timers.attach(battle());
  // An announcement of the full 60 is passed over; the wait is for the first value below it.
  ASSERT_TRUE(runUntil([&] { return !timers.events.empty() && timers.events.back() < 60.0f; }, 2000));
  EXPECT_FLOAT_EQ(battle().timer, 59.98f);
  EXPECT_FLOAT_EQ(timers.events.back(), 59.98f);
  // 59.98 has the whole part 59, which differs from 60, so the very first loss is already
  // announced.
  EXPECT_EQ(battle().intTimer, 59);
  // The next event comes on the first step that takes the timer below 59.
  const std::size_t seen = timers.events.size();
  float before = battle().timer;
  while (timers.events.size() == seen) {
    // Keeps the value from just before the step that fires, so the two checks after the loop
    // enclose the crossing of 59.
    before = battle().timer;
    step(1);
  }
  EXPECT_GE(before, 59.0f);
  EXPECT_LT(battle().timer, 59.0f);
  EXPECT_EQ(battle().intTimer, 58);
  EXPECT_EQ(timers.events.size(), seen + 1);
}

// The clock runs at its speed in every fight but a training session against
// the dummy: a free fight against the computer shares the framework's
// training mode and must still be decided by the clock.
TEST_F(BattleTest, TimerSpeedAndTrainingFreezeTime) {
  struct Case {
    const char* name;
    fight::GameMode mode;
    const char* opponent;  // the free-mode opponent choice
    bool freeze;
    float speed;
    // Seconds expected to leave the clock in one simulated second: speed / 100, so 50 gives 0.5,
    // or zero where the clock is frozen.
    float lossAfterOneSecond;
  };
  for (const Case& c :
       {Case{"story, half speed", fight::GameMode::StoryMode, "cpu", true, 50.0f, 0.5f},
        Case{"story", fight::GameMode::StoryMode, "cpu", true, 100.0f, 1.0f},
        Case{"free fight, no freeze", fight::GameMode::TrainingRoom, "cpu", false, 100.0f, 1.0f},
        Case{"free fight against the computer", fight::GameMode::TrainingRoom, "cpu", true, 100.0f, 1.0f},
        Case{"training dummy, no freeze", fight::GameMode::TrainingRoom, "dummy", false, 100.0f, 1.0f},
        Case{"training dummy", fight::GameMode::TrainingRoom, "dummy", true, 100.0f, 0.0f}}) {
    SCOPED_TRACE(c.name);
    open(BattleOptions{.stepSeconds = 0.02, .ads = false, .settings = {}});
    // Written after open, because the preferences belong to the app, and before the load, which
    // settles whether a training room exists.
    app->prefs().setString(velkan::TrainingRoom::kOpponentPref, c.opponent);
    configure(1, 2, 1, c.mode);
    config().trainingModeOptions.freezeTime = c.freeze;
    config().roundOptions.timerSpeed = c.speed;
    loadBattle();
    // Both conditions are needed: a story fight has no training room, and neither has a free fight
    // against the computer.
    EXPECT_EQ(velkan::TrainingRoom::instance != nullptr,
              std::string(c.opponent) == "dummy" && c.mode == fight::GameMode::TrainingRoom);
    TimerLog timers;
    timers.attach(battle());
    ASSERT_TRUE(runUntil([this] { return !battle().pauseTimer; }, 2000));
    const float start = battle().timer;
    step(50);  // one simulated second
    // Fifty float subtractions gather a little rounding error, hence the tolerance.
    EXPECT_NEAR(start - battle().timer, c.lossAfterOneSecond, 1e-3);
    if (c.lossAfterOneSecond == 0.0f) {
      // Four more seconds would cross several whole numbers if the clock ran, so the empty log and
      // the untouched round time confirm the freeze.
      step(200);
      EXPECT_TRUE(timers.events.empty());
      EXPECT_EQ(battle().timer, config().roundOptions.roundTime);
    }
    app.reset();
  }
}

// Runs a round until its time over with the given life of each fighter (in
// thousandths of its maximum) and returns what the driver recorded.
struct TimeOverRun {
  // A count and not a flag, so that a repeated announcement would show.
  int timeOvers = 0;
  std::vector<int> roundEnds;  // winner of each round end
};

class TimeOverTest : public BattleTest {
 protected:
  // The fractions run from 0 to 1 and apply to each fighter's own maximum, cut to whole points:
  // 0.5 of 1000 is 500.
  TimeOverRun runTimeOver(float fraction1, float fraction2) {
    TimeOverRun run;
    open();
    configure(1, 2);
    config().roundOptions.roundTime = 3.0f;
    loadBattle();
    battle().OnTimeOver.add([&run] { ++run.timeOvers; });
    // A round end without a winner is logged as 0, which no player number uses.
    battle().OnRoundEnds.add(
        [&run](fight::CharacterInfo* w, fight::CharacterInfo*) { run.roundEnds.push_back(w ? w->playerNum : 0); });
    EXPECT_TRUE(runUntil([this] { return !battle().pauseTimer; }, 1000));
    setLife(1, static_cast<int>(VelkanBattle::p1Fighter->maxLife() * fraction1));
    setLife(2, static_cast<int>(VelkanBattle::p2Fighter->maxLife() * fraction2));
    EXPECT_TRUE(runUntil([&run] { return run.timeOvers == 1; }, 1000));
    overAt = app->fixedStepCount();
    return run;
  }
  // The fixed step count when time over was seen, from which the delay of the decision is
  // measured.
  std::uint64_t overAt = 0;
};

TEST_F(TimeOverTest, PlayerTwoBehindOnLifeLosesTheRoundThreeSecondsLater) {
  TimeOverRun run = runTimeOver(0.4f, 0.3f);
  EXPECT_TRUE(battle().pauseTimer);
  EXPECT_TRUE(config().lockMovements);
  EXPECT_TRUE(config().lockInputs);
  // At sixty steps a second 170 steps are about 2.8 s, just short of the 180 that make up the
  // wait.
  step(170);
  EXPECT_TRUE(run.roundEnds.empty()) << "the decision waits 3 s";
  ASSERT_TRUE(runUntil([&run] { return !run.roundEnds.empty(); }, 120));
  EXPECT_GE(app->fixedStepCount() - overAt, 180u);
  EXPECT_EQ(run.roundEnds, std::vector<int>{1});
  ASSERT_EQ(battle().roundsResult.size(), 1u);
  EXPECT_EQ(battle().roundsResult[0].winnerIdx, 1);
  // The winner's remaining life.
  EXPECT_EQ(battle().roundsResult[0].hpPercentLeft, 40);
  EXPECT_EQ(run.timeOvers, 1);
}

TEST_F(TimeOverTest, PlayerOneBehindLosesAndEqualLifeStartsARoundWithoutWinner) {
  {
    TimeOverRun run = runTimeOver(0.3f, 0.4f);
    ASSERT_TRUE(runUntil([&run] { return !run.roundEnds.empty(); }, 400));
    EXPECT_EQ(run.roundEnds, std::vector<int>{2});
    // The winner is now player 2, so 40 shows that the recorded percentage follows the winner and
    // not player 1.
    EXPECT_EQ(battle().roundsResult[0].hpPercentLeft, 40);
    app.reset();
  }
  TimeOverRun run = runTimeOver(0.5f, 0.5f);
  // With equal life the round number advances, yet no round end is announced, no result is stored
  // and the clock is refilled.
  ASSERT_TRUE(runUntil([this] { return config().currentRound == 2; }, 600));
  EXPECT_TRUE(run.roundEnds.empty());
  EXPECT_TRUE(battle().roundsResult.empty());
  EXPECT_EQ(run.timeOvers, 1);
  EXPECT_EQ(battle().timer, config().roundOptions.roundTime);
}

TEST_F(BattleTest, RoundLengthZeroEndsTheRoundOnTheFirstRunningStepEvenWithoutTimer) {
  open();
  configure(1, 2);
  config().roundOptions.roundTime = 0.0f;
  // Turning the timer off does not turn off the time over check: a clock that stands at zero still
  // ends the round.
  config().roundOptions.hasTimer = false;
  app->loadScene(velkan::kBattleSceneName);
  step(1);
  int timeOvers = 0;
  battle().OnTimeOver.add([&] { ++timeOvers; });
  EXPECT_EQ(timeOvers, 0);
  step(1);  // the start and the first running step
  EXPECT_EQ(timeOvers, 1);
  // The clock stays at zero during these steps, so they show that time over is not announced again
  // on each one.
  step(30);
  EXPECT_EQ(timeOvers, 1);
}

TEST_F(BattleTest, PauseWhilePausedDoesNothingAndResumeAlwaysAnnounces) {
  open();
  configure(1, 2);
  // Fixes the speed that resuming must restore, checked as a time scale of 1.0 at the end.
  config().gameSpeed = 1.0f;
  loadBattle();
  std::vector<bool> paused;
  battle().OnGamePaused.add([&](bool p) { paused.push_back(p); });
  battle().PauseGame(true);
  EXPECT_TRUE(battle().isPaused());
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::Paused);
  battle().PauseGame(true);
  EXPECT_EQ(paused, std::vector<bool>{true});
  const std::uint64_t steps = app->fixedStepCount();
  // Frames still pass here, but the paused fight turns none of them into fixed steps.
  step(20);
  EXPECT_EQ(app->fixedStepCount(), steps) << "no fixed step while paused";
  battle().PauseGame(false);
  battle().PauseGame(false);
  EXPECT_EQ(paused, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::InGame);
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

TEST_F(BattleTest, HudPauseInputResumesWhilePaused) {
  open();
  configure(1, 2);
  loadBattle();
  ASSERT_TRUE(runUntil([this] { return !battle().pauseTimer; }, 600));
  battle().PauseGame(true);
  // The per-frame step keeps the HUD reading its pause input while paused.
  app->input().keyDown(engine::Key::P);
  step(1);
  app->input().keyUp(engine::Key::P);
  step(1);
  EXPECT_FALSE(battle().isPaused());
}

TEST_F(BattleTest, MirrorMatchDressesPlayerTwoInTheFirstAlternativeCostumeWhenThereIsOne) {
  open();
  configure(1, 1);
  // Without an alternative costume this half would silently test the other branch.
  ASSERT_TRUE(config().player2Character->hasAlternativeCostumes());
  loadBattle();
  EXPECT_TRUE(config().player2Character->isAlt);
  // Costumes are counted from 0 and -1 means the normal dress, so 0 is the first alternative.
  EXPECT_EQ(config().player2Character->selectedCostume, 0);
  EXPECT_EQ(VelkanBattle::p2Fighter->costume(), 0);
  EXPECT_FALSE(config().player1Character->isAlt);
  EXPECT_EQ(VelkanBattle::p1Fighter->costume(), -1);
  app.reset();

  open();
  configure(1, 1);
  // The same fighter without alternative costumes.
  auto plain = std::make_shared<fight::FighterData>(*config().characters[0]->data);
  // The fighter data is copied before its costumes are cleared, because the roster's record points
  // to the original.
  plain->costumes.clear();
  auto record = std::make_shared<fight::CharacterInfo>(*config().characters[0]);
  record->data = plain;
  // Replaces player 2 after configure and before the load, so the fight is built from the plain
  // record.
  fight::FightMain::SetPlayer2(record);
  loadBattle();
  EXPECT_FALSE(config().player2Character->isAlt);
  EXPECT_EQ(VelkanBattle::p2Fighter->costume(), -1);
}

}  // namespace
}  // namespace battle_test

namespace battle_test {
namespace {

TEST_F(BattleTest, LosingTheWindowFocusPausesTheFightUntilThePlayerResumes) {
  open();
  configure(1, 2, 1, fight::GameMode::TrainingRoom);
  loadBattle();
  step(120);
  ASSERT_FALSE(battle().isPaused());
  const std::uint32_t before = sim().state().step;
  app->input().windowFocusLost();
  step(2);
  EXPECT_TRUE(battle().isPaused());
  EXPECT_EQ(log.count(engine::LogLevel::Info, "Fight paused: the window lost its focus"), 1u);
  // Nothing moves while the window is away, however long.
  const std::uint32_t paused = sim().state().step;
  // The pause takes hold within the two frames stepped, so the simulation may advance by at most
  // that much.
  EXPECT_LE(paused - before, 2u);
  step(600);
  EXPECT_EQ(sim().state().step, paused);
  EXPECT_TRUE(battle().isPaused());
  // The player's Escape resumes it.
  app->input().keyDown(engine::Key::Escape);
  step(1);
  app->input().keyUp(engine::Key::Escape);
  step(5);
  EXPECT_FALSE(battle().isPaused());
  // The simulation moves on from the step where it stood, so Escape revived the fight itself and
  // not just the paused flag.
  EXPECT_GT(sim().state().step, paused);
}

}  // namespace
}  // namespace battle_test
