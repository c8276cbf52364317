// Round flow and the end of an attempt through the real battle scene:
// announcement and fight call, round results, stars, the stored attempt,
// level progress and analytics.
#include <algorithm>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "fight/session/fighter_controller.h"
#include "game/battle/logging_screen_flow.h"
#include "game/data/data_levels.h"

namespace battle_test {
namespace {

using velkan::BattleRoundResult;
using velkan::VelkanBattle;

// Checks how rounds become a result: first the star formula alone on fixed round lists, then whole
// fights in the real scene. In those, a test picks who wins the coming round, runs until the
// round's result is recorded or the fight ends, and compares the battle's state with the attempt
// row, the level progress, the analytics and the screen asked for. Story fights, a lost fight that
// is given up, an early quit and fights outside the story mode show what is stored in each case.
TEST(BattleStars, ThreeLessALostRoundLessARoundWonBelowHalfLife) {
  struct Case {
    std::vector<BattleRoundResult> rounds;
    int stars;
  };
  // Each round is its duration, its winner and the winner's life left in percent. Each deduction
  // is taken once at most: the fifth list gives 3 - 1 - 1 = 1, while the two lost rounds of the
  // last one still cost a single star, 3 - 1 = 2. A lost round's life value does not matter.
  const std::vector<Case> cases = {
      {{{1000, 1, 100}, {1000, 1, 60}}, 3},                               // 2-0, healthy
      {{{1000, 1, 100}, {1000, 1, 49}}, 2},                               // 2-0, one on low life
      {{{1000, 1, 100}, {1000, 1, 50}}, 3},                               // exactly half is not below
      {{{1000, 2, 80}, {1000, 1, 90}, {1000, 1, 70}}, 2},                 // 2-1
      {{{1000, 2, 80}, {1000, 1, 10}, {1000, 1, 70}}, 1},                 // 2-1, one on low life
      {{{1000, 2, 80}, {1000, 2, 80}, {1000, 1, 50}, {1000, 1, 90}}, 2},  // won after a revive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VelkanBattle::CalcStars(c.rounds), c.stars) << c.rounds.size() << " rounds";
  }
}

TEST_F(BattleTest, RoundIsAnnouncedOnceBothIntrosEndAndFoughtTwoSecondsLater) {
  open();
  configure(1, 2);
  loadBattle();
  std::vector<std::string> calls;
  battle().OnRoundBegins.add([&](int round) { calls.push_back("round " + std::to_string(round)); });
  battle().OnNewAlert.add([&](const std::optional<std::string>& text, fight::CharacterInfo*) {
    calls.push_back("alert " + text.value_or("none"));
  });
  // The test needs at least one intro still running here; otherwise the call below would be
  // allowed to announce the round.
  ASSERT_FALSE(VelkanBattle::p1Fighter->introFinished() && VelkanBattle::p2Fighter->introFinished());
  // Called too early on purpose: it must do nothing, and the battle has to announce the round by
  // itself later.
  battle().CastNewRound();
  EXPECT_TRUE(calls.empty()) << "intros still running";
  EXPECT_FALSE(battle().newRoundCasted);
  ASSERT_TRUE(runUntil([&] { return !calls.empty(); }, 600));
  EXPECT_EQ(calls, std::vector<std::string>{"round 1"});
  EXPECT_TRUE(battle().newRoundCasted);
  battle().CastNewRound();
  EXPECT_EQ(calls.size(), 1u) << "announced once per round";
  const std::uint64_t announced = app->fixedStepCount();
  EXPECT_TRUE(config().lockInputs);
  ASSERT_TRUE(runUntil([&] { return calls.size() == 2; }, 300));
  // At 60 fixed steps a second, 120 steps are the two seconds between the announcement and the
  // fight call.
  EXPECT_EQ(app->fixedStepCount() - announced, 120u);
  EXPECT_EQ(calls.back(), "alert " + config().selectedLanguage.fight);
  // Inputs were locked during the announcement; the fight call has to free them, along with
  // movement and the round timer.
  EXPECT_FALSE(config().lockInputs);
  EXPECT_FALSE(config().lockMovements);
  EXPECT_FALSE(battle().pauseTimer);
}

TEST_F(BattleTest, EachRoundResultCarriesItsWinnerAndItsOwnFightTime) {
  open();
  configure(1, 2);
  loadBattle();
  letWin(2);
  // Overwritten at each fight call, so every knock-out below is measured from the start of its own
  // round.
  std::uint64_t fightCall = 0;
  std::vector<std::uint64_t> fightSteps;
  battle().OnNewAlert.add([&](const std::optional<std::string>& text, fight::CharacterInfo*) {
    if (text == config().selectedLanguage.fight) fightCall = app->fixedStepCount();
  });
  battle().OnNewAlert.add([&](const std::optional<std::string>& text, fight::CharacterInfo*) {
    if (text == config().selectedLanguage.ko) fightSteps.push_back(app->fixedStepCount() - fightCall);
  });
  ASSERT_TRUE(runUntil([this] { return battle().roundsResult.size() == 1; }, 5000));
  // Switched only after the first result is in, so the change affects the second round alone.
  letWin(1);
  ASSERT_TRUE(runUntil([this] { return battle().roundsResult.size() == 2; }, 5000));
  ASSERT_EQ(fightSteps.size(), 2u);
  const auto& rounds = battle().roundsResult;
  EXPECT_EQ(rounds[0].winnerIdx, 2);
  EXPECT_EQ(rounds[1].winnerIdx, 1);
  // A step lasts about 16.7 ms, so the tolerance of 40 ms allows a little over two steps. A
  // knock-out 600 steps after the call should be stored as about 10000 ms.
  for (std::size_t i = 0; i < 2; ++i) {
    // From the fight call to the knock-out, in milliseconds of fight time.
    EXPECT_NEAR(rounds[i].duration, static_cast<double>(fightSteps[i]) * 1000.0 / 60.0, 40.0) << i;
  }
  // The standing fighter lost nothing: the winner ends at full life.
  EXPECT_EQ(rounds[0].hpPercentLeft, 100);
}

// One story fight and what it must leave behind: the stars and the rounds won by player 1 and by
// the opponent.
struct StoryEnd {
  std::vector<int> roundWinners;  // who attacks in each round
  int stars;
  int winMe;
  int winOp;
};

TEST_F(BattleTest, WonStoryFightIsScoredStoredAndReported) {
  // A clean 2-0 keeps all 3 stars; losing the first round of three costs one, leaving 2.
  for (const StoryEnd& c : {StoryEnd{{1, 1}, 3, 2, 0}, StoryEnd{{2, 1, 1}, 2, 2, 1}}) {
    SCOPED_TRACE(c.stars);
    open();
    configure(1, 2, 1, fight::GameMode::StoryMode, 101);
    loadBattle();
    for (std::size_t i = 0; i < c.roundWinners.size(); ++i) {
      // The winner is set before each round, and the wait for the next result keeps the rounds
      // apart.
      letWin(c.roundWinners[i]);
      ASSERT_TRUE(runUntil([&] { return battle().roundsResult.size() == i + 1; }, 6000));
    }
    ASSERT_TRUE(runToFightEnd());
    EXPECT_EQ(battle().gameState(), VelkanBattle::State::Complete);
    EXPECT_TRUE(globals().player1WonLastBattle);
    EXPECT_TRUE(log.contains("VelkanBattle.FireGameEnds"));
    // The progress held in memory and the stored row must agree, so both are read.
    EXPECT_EQ(velkan::DataLevels::getInstance().getStar(101), c.stars);
    EXPECT_EQ(column("SELECT star FROM t_level WHERE level = 101"), std::vector<long long>{c.stars});
    // The pass column holds the number of stars, not just a yes or no.
    EXPECT_EQ(column("SELECT pass FROM t_level_try WHERE level = 101"), std::vector<long long>{c.stars});
    EXPECT_EQ(column("SELECT win_me FROM t_level_try"), std::vector<long long>{c.winMe});
    EXPECT_EQ(column("SELECT win_op FROM t_level_try"), std::vector<long long>{c.winOp});
    EXPECT_EQ(column("SELECT upload FROM t_level_try"), std::vector<long long>{1});
    EXPECT_EQ(column("SELECT revive_num FROM t_level_try"), std::vector<long long>{0});
    const auto names = analyticsNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "level_start"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "level_end"), 1);
    EXPECT_EQ(log.startingWith(engine::LogLevel::Info, "session length ").size(), 1u);
    auto* flow = app->findByName("BattlePorts")->getComponent<velkan::LoggingScreenFlow>();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->requests(), std::vector<std::string>{"StartStoryModeCongratulationsScreen"});
    // The next case opens its own app; an uncleared log would also make its session line count as
    // two.
    app.reset();
    log.clear();
  }
}

TEST_F(BattleTest, LostFightOffersTheReviveAndStoresNothingYet) {
  open();
  configure(1, 2, 1, fight::GameMode::StoryMode, 101);
  loadBattle();
  letWin(2);
  ASSERT_TRUE(runToFightEnd());
  EXPECT_TRUE(revivePanelShown());
  EXPECT_FALSE(battle().gameRunning());
  // While the offer is up the fight is stopped but not over, which is why the attempt row below is
  // not marked finished.
  EXPECT_NE(battle().gameState(), VelkanBattle::State::Complete);
  EXPECT_FALSE(globals().player1WonLastBattle);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 0);
  EXPECT_EQ(column("SELECT upload FROM t_level_try"), std::vector<long long>{0});
  // Giving up ends the attempt with 0 stars; the level stays unpassed.
  engine::GameObject* giveUp = battle().revivePanel->findChild("GiveupButton");
  ASSERT_NE(giveUp, nullptr);
  battle().PressGiveupButton();
  EXPECT_FALSE(revivePanelShown());
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::Complete);
  EXPECT_EQ(column("SELECT pass FROM t_level_try"), std::vector<long long>{0});
  // Both lost rounds are counted now, since no revive took one back.
  EXPECT_EQ(column("SELECT win_op FROM t_level_try"), std::vector<long long>{2});
  EXPECT_EQ(column("SELECT upload FROM t_level_try"), std::vector<long long>{1});
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 0);
  auto* flow = app->findByName("BattlePorts")->getComponent<velkan::LoggingScreenFlow>();
  EXPECT_EQ(flow->requests(), std::vector<std::string>{"StartStoryModeFailScreen"});
}

TEST_F(BattleTest, QuitInTheFirstRoundStoresZeroStarsAndNoRounds) {
  open();
  configure(1, 2, 1, fight::GameMode::StoryMode, 203);
  loadBattle();
  // A running timer means the fight call has been made, so the quit falls inside round one, before
  // any result exists.
  ASSERT_TRUE(runUntil([this] { return !battle().pauseTimer; }, 600));
  battle().QuitEarly();
  EXPECT_EQ(column("SELECT pass FROM t_level_try WHERE level = 203"), std::vector<long long>{0});
  // Neither count can be negative, so a sum of zero shows that both are zero.
  EXPECT_EQ(column("SELECT win_me + win_op FROM t_level_try"), std::vector<long long>{0});
  EXPECT_EQ(texts("SELECT end_time_local FROM t_level_try").size(), 1u);
  EXPECT_NE(texts("SELECT end_time_local FROM t_level_try")[0], "");
  const auto names = analyticsNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "level_end"), 1);
}

TEST_F(BattleTest, FreeModeAfterAStoryChoiceStoresTheAttemptWithThreeStarsButNoProgress) {
  open();
  // The level is still set from the story choice, but the mode is not the story: the attempt is
  // stored with its stars, and no progress row is written for the level.
  configure(1, 2, 1, fight::GameMode::TrainingRoom, 102);
  loadBattle();
  letWin(1);
  ASSERT_TRUE(runToFightEnd());
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::Complete);
  EXPECT_EQ(column("SELECT pass FROM t_level_try WHERE level = 102"), std::vector<long long>{3});
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 0);
}

TEST_F(BattleTest, NoLevelChosenStoresAndReportsNothing) {
  open();
  // Level 0 stands for no choice, so no attempt row is created and the try id stays 0.
  configure(1, 2, 1, fight::GameMode::TrainingRoom, 0);
  loadBattle();
  EXPECT_EQ(battle().levelCode, 0);
  EXPECT_EQ(battle()._tryId, 0);
  letWin(1);
  ASSERT_TRUE(runToFightEnd());
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::Complete);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), 0);
  const auto names = analyticsNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "level_start"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "level_end"), 0);
  // The game end still reaches the HUD, which asks for the next screen.
  auto* flow = app->findByName("BattlePorts")->getComponent<velkan::LoggingScreenFlow>();
  EXPECT_EQ(flow->requests(), std::vector<std::string>{"StartStoryModeCongratulationsScreen"});
}

}  // namespace
}  // namespace battle_test
