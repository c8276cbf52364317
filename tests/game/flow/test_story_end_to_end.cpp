// Story play from the main menu to the stored result and back, through the
// real scenes and by taps on named buttons; and the battle-side screens:
// pause to the main menu, the results screen's map, retry and next level,
// the loading screen. Player 1 is played by the battle's autopilot through its
// human input where a fight has to be won.

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_page_view.h"
#include "fight/battle_view/battle_gui.h"
#include "fight/main/fight_main.h"
#include "fight/records/texts.h"
#include "fight/session/fight_session.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/first_fight_hints.h"
#include "game/battle/move_list_panel.h"
#include "fight/session/fighter_controller.h"
#include "game/battle/battle_autopilot.h"
#include "game/flow/pause_screen.h"
#include "game/flow/results_screen.h"
#include "engine/ui/ui_label.h"
#include "game/battle/velkan_battle.h"
#include "game/data/data_levels.h"
#include "game/data/db_controller.h"
#include "game/battle/fight_result_store.h"
#include "game/flow/fight_result_keeper.h"
#include "game/flow/levels_screen.h"
#include "game/flow/main_menu_screen.h"
#include "game/flow/replays_screen.h"
#include "game/battle/replay_archive.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_player.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

class StoryEndToEndTest : public testing::UiFixture {
 protected:
  // A patient autopilot for player 1 (made before the battle scene).
  BattleAutopilot& addAutopilot() {
    engine::GameObject& root = app->createObject("TestAutopilot");
    root.setSurviveSceneLoad(true);
    return root.addComponent<BattleAutopilot>();
  }
  void startLevel101() {
    ASSERT_TRUE(tapAndSettle("StoryButton"));
    ASSERT_TRUE(tapAndSettle("Level_101"));
    ASSERT_TRUE(tapAndSettle("FightButton"));  // hero selection
    ASSERT_TRUE(tap("FightButton"));           // booster screen
    ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance && VelkanBattle::instance->hasStarted(); }, 600));
    runSeconds(3.0);  // the intros and the first round's call
  }
  std::int64_t count(const std::string& sql) {
    SQLite::Statement q(DBController::con(), sql);
    return q.executeStep() ? q.getColumn(0).getInt64() : -1;
  }
  std::string analytics() { return dir.read("analytics.jsonl"); }
  std::string labelText(const std::string& name) {
    engine::GameObject* object = find(name);
    auto* label = object ? object->getComponent<engine::UiLabel>() : nullptr;
    return label ? label->text() : "<missing " + name + ">";
  }
  std::string focused() {
    engine::UiElement* e = engine::UiInputDispatcher::find(*app)->navigator().focused();
    return e ? e->gameObject().name() : "";
  }
  std::size_t bannerRequests() { return log.startingWith(engine::LogLevel::Info, "EventController.bannerAd").size(); }
};

TEST_F(StoryEndToEndTest, AWonLevelIsStoredAndTheMenusShowItOnTheWayBack) {
  addAutopilot();
  const std::size_t bannersBefore = bannerRequests();
  startLevel101();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try WHERE level = 101"), 1);
  // Fight to the won-fight screen.
  ASSERT_TRUE(app->runUntil([this] { return screen<ResultsScreen>() != nullptr; }, 60 * 60 * 8));
  EXPECT_TRUE(DataLevels::getInstance().hasPassedLevel(101));
  const int stars = DataLevels::getInstance().getStar(101);
  EXPECT_GE(stars, 1);
  EXPECT_EQ(count("SELECT pass FROM t_level_try WHERE level = 101"), stars);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try WHERE end_time_local > '1970-01-02'"), 1);
  EXPECT_NE(analytics().find("\"level_start\""), std::string::npos);
  EXPECT_NE(analytics().find("\"level_end\""), std::string::npos);

  runSeconds(1.2);
  // The results: won, this attempt's stars lit, the best so far, the stats.
  EXPECT_EQ(labelText("Title"), "Victory");
  EXPECT_EQ(labelText("LevelText"), "Level 1-1");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(find("Star" + std::to_string(i))->activeInHierarchy(), i <= stars) << i;
  EXPECT_EQ(labelText("BestText"), "Best so far: " + std::to_string(stars) + (stars == 1 ? " star" : " stars"));
  EXPECT_NE(labelText("StatsText").find("Time left "), std::string::npos);
  EXPECT_NE(labelText("StatsText").find("Life left "), std::string::npos);
  EXPECT_TRUE(isActive("NextButton"));  // 102 is unlocked now
  EXPECT_EQ(focused(), "NextButton") << "the keyboard starts on the next step";
  EXPECT_EQ(labelText("StorageText"), "");

  ASSERT_TRUE(tap("MapButton"));
  ASSERT_TRUE(app->runUntil([this] { return screen<LevelsScreen>() != nullptr; }, 600));
  runSeconds(1.2);
  EXPECT_GT(bannerRequests(), bannersBefore);
  EXPECT_EQ(engine::Time::timeScale(), 1.0);

  engine::GameObject* starsNode = find("Level_101")->findDescendant("StarsNode");
  EXPECT_TRUE(starsNode->activeInHierarchy());
  EXPECT_FALSE(find("Level_102")->findChild("LockIcon")->activeInHierarchy());
}

TEST_F(StoryEndToEndTest, MainMenuFromThePauseScreenStoresZeroStarsAndLoadsTheMenusWithTimeRunning) {
  startLevel101();
  ASSERT_TRUE(tap("PauseButton"));
  app->stepFrame();
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  ASSERT_TRUE(isActive("MainMenuButton"));
  ASSERT_TRUE(tap("MainMenuButton"));
  ASSERT_TRUE(app->runUntil([this] { return screen<MainMenuScreen>() != nullptr; }, 600));
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try WHERE level = 101 AND pass = 0 AND end_time_local > '1970-01-02'"),
            1);
  EXPECT_FALSE(DataLevels::getInstance().hasPassedLevel(101));
  EXPECT_NE(analytics().find("\"level_end\""), std::string::npos);
  // An abandoned fight is not kept as a replay.
  app->backgroundJobs().waitIdle();
  EXPECT_TRUE(ReplayArchive(app->dataDir()).files().empty());
}

TEST_F(StoryEndToEndTest, ResumeFromThePauseScreenGoesOnWithTheFight) {
  startLevel101();
  ASSERT_TRUE(tap("PauseButton"));
  app->stepFrame();
  ASSERT_TRUE(tap("ResumeButton"));
  app->stepFrame();
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_FALSE(VelkanBattle::instance->isPaused());
}

// The first story fight teaches: four hints for the keyboard, each gone
// as the fight reports player 1 doing it, the box gone with the last.
TEST_F(StoryEndToEndTest, TheFirstFightsHintsGoAsThePlayerDoesEachThing) {
  startLevel101();
  const auto* hints = VelkanBattle::instance->gameObject().getComponent<FirstFightHints>();
  ASSERT_NE(hints, nullptr);
  ASSERT_EQ(hints->shownHints().size(), 4u);
  VelkanBattle& battle = *VelkanBattle::instance;
  fight::CharacterInfo* p1 = battle.GetFighter(1)->character();
  fight::CharacterInfo* p2 = battle.GetFighter(2)->character();
  const auto& moves = fight::FightMain::globals().session->sim().data(1).moves;
  const auto special = std::find_if(moves.begin(), moves.end(), [](const fight::Move& m) { return m.input.special; });
  ASSERT_NE(special, moves.end());
  battle.CastInput(fight::makeCommand(1, 0), 1);
  app->stepFrame();
  EXPECT_EQ(hints->shownHints().size(), 3u);
  battle.FireBlock(nullptr, &moves.front(), p2);  // player 2's attack, blocked
  battle.FireMove(&moves.front(), p1);
  app->stepFrame();
  ASSERT_EQ(hints->shownHints().size(), 1u);
  EXPECT_NE(hints->shownHints().front().find("↓"), std::string::npos) << hints->shownHints().front();
  battle.FireMove(&*special, p1);
  app->stepFrame();
  EXPECT_TRUE(hints->shownHints().empty());
  EXPECT_FALSE(find("FirstFightHints")->activeSelf());
}

// Player 1's move list is one tap from the pause menu of a story fight:
// the hero's moves, shown above Close, and Close goes back to the pause menu.
TEST_F(StoryEndToEndTest, TheMoveListOpensFromThePauseMenuAndClosesBackToIt) {
  startLevel101();
  ASSERT_TRUE(tap("PauseButton"));
  app->stepFrame();
  ASSERT_TRUE(tap("MoveListButton"));
  app->stepFrame();
  engine::GameObject* panel = find("MoveListPanel");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->activeInHierarchy());
  const auto* list = panel->getComponent<MoveListPanel>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->lines().size(), fight::FightMain::globals().session->sim().data(1).moves.size());
  ASSERT_TRUE(tap("CloseButton"));
  app->stepFrame();
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(isActive("ResumeButton"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0) << "still paused";
}

// A full disk at the end of a won fight: the results still come, say the
// result is kept, and the keeper stores it (once) as soon as writes work
// again, telling the player.
TEST_F(StoryEndToEndTest, AFullDiskAtTheEndIsToldOnTheResultsAndTheResultIsStoredOnceSpaceReturns) {
  addAutopilot();
  startLevel101();
  SQLite::Database& db = DBController::con();
  auto refuse = [&db](bool on) {
    for (const char* op : {"INSERT", "UPDATE"}) {
      const std::string trigger = std::string("full_level_") + op;
      db.exec(on ? "CREATE TEMP TRIGGER " + trigger + " BEFORE " + op +
                       " ON t_level BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"
                 : "DROP TRIGGER " + trigger);
    }
  };
  refuse(true);
  ASSERT_TRUE(app->runUntil([this] { return screen<ResultsScreen>() != nullptr; }, 60 * 60 * 8));
  runSeconds(1.2);
  EXPECT_EQ(labelText("Title"), "Victory");
  EXPECT_NE(labelText("StorageText").find("database or disk is full"), std::string::npos) << labelText("StorageText");
  EXPECT_NE(labelText("StorageText").find("Not saved yet"), std::string::npos);
  runSeconds(FightResultKeeper::kRetrySeconds * 2);  // still full: the keeper's tries fail quietly
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 0);
  EXPECT_EQ(FightResultStore::getInstance().waiting(), 1u);
  refuse(false);
  ASSERT_TRUE(app->runUntil([] { return FightResultStore::getInstance().waiting() == 0; },
                            static_cast<std::uint64_t>(60 * FightResultKeeper::kRetrySeconds * 2)));
  EXPECT_EQ(textIn("MessageDialog", "Message"), fight::text(FightResultKeeper::kStoredKey));
  runSeconds(FightResultKeeper::kRetrySeconds * 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level WHERE level = 101"), 1);
  EXPECT_TRUE(DataLevels::getInstance().hasPassedLevel(101));
}

// Player 1 stands still: the fight is lost, the revive offer given up.
class LostFightTest : public StoryEndToEndTest {
 protected:
  void loseAndReachTheFailScreen() {
    startLevel101();
    ASSERT_TRUE(app->runUntil([this] { return isActive("GiveupButton"); }, 60 * 60 * 8));
    ASSERT_TRUE(tap("GiveupButton"));
    ASSERT_TRUE(app->runUntil([this] { return screen<ResultsScreen>() != nullptr; }, 600));
    runSeconds(1.2);
  }
};

TEST_F(LostFightTest, RetryInsertsASecondAttemptForTheSameLevel) {
  loseAndReachTheFailScreen();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try WHERE level = 101"), 1);
  ASSERT_TRUE(tap("RetryButton"));
  ASSERT_TRUE(app->runUntil([this] { return count("SELECT COUNT(*) FROM t_level_try WHERE level = 101") == 2; }, 600));
  EXPECT_TRUE(VelkanBattle::instance != nullptr);
  EXPECT_EQ(fight::FightGlobals::getInstance().currentLevelCode, 101);
}

TEST_F(LostFightTest, TheResultsSayWhatTheNextStarNeedsAndTheMapStoresNothingMore) {
  loseAndReachTheFailScreen();
  EXPECT_EQ(labelText("Title"), "Defeated");
  EXPECT_EQ(labelText("NextStarText"), "Next star: win the fight");
  EXPECT_EQ(labelText("BestText"), "Best so far: 0 stars");
  EXPECT_FALSE(isActive("NextButton"));
  EXPECT_EQ(focused(), "RetryButton") << "a lost fight starts on trying again";
  // The two buttons left stand centred under the screen, not where three would.
  const engine::Rect map = engine::uiRect(*find("MapButton"));
  const engine::Rect retry = engine::uiRect(*find("RetryButton"));
  EXPECT_FLOAT_EQ((map.x + retry.x + retry.w) * 0.5f, 640.0f);
  EXPECT_GT(retry.x, map.x + map.w);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(find("Star" + std::to_string(i))->activeInHierarchy());
  ASSERT_TRUE(tap("MapButton"));
  tap("RetryButton");  // a second way out in the same moment is refused
  ASSERT_TRUE(app->runUntil([this] { return screen<LevelsScreen>() != nullptr; }, 600));
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), 1);
  EXPECT_EQ(count("SELECT pass FROM t_level_try"), 0);
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

// Lost 0-2, revived with gems, lost the round again and given up: the
// results, the replay list and the HUD count the same rounds, and both say
// the fight had a revive.
TEST_F(LostFightTest, AfterARevivedRoundTheResultsAndTheReplayCountTheRoundsAlike) {
  ASSERT_TRUE(DataPlayer::getInstance().AddGem(40, BookingEventType::AD_REWARD, "test"));
  startLevel101();
  ASSERT_TRUE(app->runUntil([this] { return isActive("ReviveGemButton"); }, 60 * 60 * 8));
  ASSERT_TRUE(tap("ReviveGemButton"));
  app->stepFrame();
  ASSERT_FALSE(isActive("GiveupButton"));
  ASSERT_TRUE(app->runUntil([this] { return isActive("GiveupButton"); }, 60 * 60 * 8));
  ASSERT_TRUE(tap("GiveupButton"));
  ASSERT_TRUE(app->runUntil([this] { return screen<ResultsScreen>() != nullptr; }, 600));
  runSeconds(1.2);
  const std::string stats = labelText("StatsText");
  EXPECT_EQ(stats.substr(0, stats.find('\n')), "Rounds 0 - 2") << stats;
  EXPECT_NE(stats.find("\nRevived once (20 gems)"), std::string::npos) << stats;
  app->backgroundJobs().waitIdle();
  const auto replays = ReplayArchive(app->dataDir()).list();
  ASSERT_EQ(replays.size(), 1u);
  ASSERT_TRUE(replays.front().replay.has_value());
  const fight::ReplayInfo& info = replays.front().replay->info;
  EXPECT_EQ(info.roundsWon[0], 0);
  EXPECT_EQ(info.roundsWon[1], 2);
  EXPECT_EQ(info.revives, 1);
  const std::string line = ReplaysScreen::describe(*replays.front().replay);
  EXPECT_EQ(line.substr(line.find("   ", 20) + 3), info.fighter2Name + " won 2-0 (1 revive)") << line;
}

TEST_F(StoryEndToEndTest, TheLoadingScreenStartsTheBattleOnItsOwn) {
  fight::FightMain::SetPlayerByIndex(1, 0);
  fight::FightMain::SetPlayerByIndex(2, 1);
  fight::FightMain::SetStageByIndex(0);
  ScreenSwitcher::StartLoadingBattleScreen();
  runSeconds(1.1);
  EXPECT_EQ(screenName(), "LoadingBattleScreen");
  ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance != nullptr; }, 600));
}

}  // namespace
}  // namespace velkan
