// The scripted player of --autoplay in the real scenes: it taps its way
// through the menus (swiping the pager when the next level is on another
// chapter's page), prints one fight_end line per fight and quits after K.

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "game/battle/battle_autopilot.h"
#include "game/config/velkan_game_config.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_achieve.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "fight/sim/input_script.h"
#include "game/data/db_controller.h"
#include "game/data/data_player.h"
#include "game/flow/autoplay_player.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

class AutoplayTest : public testing::UiFixture {
 protected:
  AutoplayPlayer& addPlayer(AutoplayPlayer::Mode mode, int fights) {
    engine::GameObject& root = app->createObject("Autoplay");
    root.addComponent<BattleAutopilot>();
    return root.addComponent<AutoplayPlayer>(mode, fights, out);
  }
  std::vector<nlohmann::json> lines() {
    std::vector<nlohmann::json> parsed;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) parsed.push_back(nlohmann::json::parse(line));
    return parsed;
  }
  bool runToQuit() {
    return app->runUntil([this] { return app->quitRequested(); }, 60 * 60 * 30);
  }
  std::ostringstream out;
};

TEST_F(AutoplayTest, StoryPlaysTheFirstUnwonLevelsAndPrintsOneLinePerFight) {
  addPlayer(AutoplayPlayer::Mode::Story, 2);
  ASSERT_TRUE(runToQuit());
  auto parsed = lines();
  ASSERT_EQ(parsed.size(), 3u);
  // The closing line: the ledger of a fresh player adds up to its balance.
  const nlohmann::json end = parsed.back();
  parsed.pop_back();
  EXPECT_EQ(end["event"], "autoplay_end");
  EXPECT_EQ(end["fights"], 2);
  EXPECT_EQ(end["ledger"], "verified");
  EXPECT_EQ(end["gem_balance"].get<int>(), end["gems_earned"].get<int>() - end["gems_spent"].get<int>());
  EXPECT_EQ(end["gem_balance"].get<std::int64_t>(), DataPlayer::getInstance().getNumGem());
  for (const auto& line : parsed) {
    EXPECT_EQ(line["event"], "fight_end");
    EXPECT_EQ(line["mode"], "story");
    EXPECT_TRUE(line["winner"] == 1 || line["winner"] == 2 || line["winner"] == 0);
    EXPECT_EQ(line["rounds_won"].size(), 2u);
    EXPECT_GT(line["steps"].get<int>(), 0);
    if (line["winner"] == 1) {
      EXPECT_GE(line["stars"].get<int>(), 1);
    } else {
      EXPECT_EQ(line["stars"], 0);
    }
  }
  EXPECT_EQ(parsed[0]["level"], 101);
  // A won first level moves the player on to the next one.
  EXPECT_EQ(parsed[1]["level"], parsed[0]["winner"] == 1 ? 102 : 101);
  // The closing line counts the steps of both fights and the levels stored as won.
  EXPECT_EQ(end["fight_steps"].get<std::int64_t>(),
            parsed[0]["steps"].get<std::int64_t>() + parsed[1]["steps"].get<std::int64_t>());
  int won = 0;
  for (const auto& line : parsed) won += line["winner"] == 1 ? 1 : 0;
  EXPECT_EQ(end["levels_passed"], won);  // two different levels when the first was won
  EXPECT_EQ(end["levels_passed"].get<int>(), DataLevels::getInstance().getNumPassedLevels());
  SQLite::Statement rows(DBController::con(), "SELECT COUNT(*) FROM t_level_try");
  ASSERT_TRUE(rows.executeStep());
  EXPECT_EQ(rows.getColumn(0).getInt(), 2);
  EXPECT_EQ(screenName(), "MainMenuScreen");
}

// The scripted player earns and spends gems through the screens as a person
// would: it claims the tier it reached on the achievements screen, buys the
// cheapest booster its gems cover on the way into the fight (and the fight
// uses it), and pays gem revives when it loses; its closing line's ledger
// adds up.
class AutoplaySpendingTest : public AutoplayTest {
 protected:
  AutoplaySpendingTest() { settings["ads.fill_rate"] = "0"; }  // no ad: every gem is accounted for below
  std::string notes(int event) {
    SQLite::Statement q(DBController::con(),
                        "SELECT IFNULL(group_concat(note, ' '), '') FROM (SELECT note FROM t_booking WHERE event = " +
                            std::to_string(event) + " ORDER BY id)");
    return q.executeStep() ? q.getColumn(0).getString() : "<no row>";
  }
  std::string first(const std::string& sql) {
    SQLite::Statement q(DBController::con(), sql);
    return q.executeStep() ? q.getColumn(0).getString() : "<no row>";
  }
};

TEST_F(AutoplaySpendingTest, StoryClaimsItsTierBuysAndUsesABoosterAndPaysRevivesWithGems) {
  ASSERT_TRUE(DataPlayer::getInstance().AddGem(40, BookingEventType::AD_REWARD, "start"));
  DataAchieve::getInstance().Post(AchieveType::LEVEL_PASS, 103);  // Story Runner 1 (10 gems) reached
  AutoplayPlayer& player = addPlayer(AutoplayPlayer::Mode::Story, 1);
  BattleAutopilot* pilot = player.gameObject().getComponent<BattleAutopilot>();
  ASSERT_NE(pilot, nullptr);
  pilot->reviveByGems = true;
  std::vector<std::string> problems;
  pilot->script = fight::InputScript::parse("1 5 -", "stand", problems);  // player 1 stands still and loses
  ASSERT_TRUE(pilot->script.has_value());
  ASSERT_TRUE(runToQuit());

  // Story Runner 1 and Collector 1 (a new player fights with heroes 1 and 2), 10 gems each.
  EXPECT_EQ(notes(static_cast<int>(BookingEventType::ACHIEVE_CLAIM)), "1_0 2_0");
  EXPECT_EQ(first("SELECT delta FROM t_booking WHERE event = 51"), "10");
  EXPECT_EQ(first("SELECT COUNT(*) || ' ' || SUM(delta) FROM t_booking WHERE event = 76"), "1 -10")
      << "one Extra Time, the cheapest booster";
  EXPECT_EQ(first("SELECT boosters FROM t_level_try"), "2") << "the fight used it";
  EXPECT_EQ(DataItems::getInstance().getNum(2), 0);
  EXPECT_EQ(notes(static_cast<int>(BookingEventType::REVIVE_LEVEL)), "101_1 101_2");
  EXPECT_EQ(first("SELECT revive_num || ' ' || revive_gem || ' ' || pass FROM t_level_try"), "2 40 0");
  EXPECT_EQ(pilot->gemRevivesAsked(), 2);
  EXPECT_EQ(pilot->giveUps(), 1);

  const nlohmann::json end = lines().back();
  EXPECT_EQ(end["event"], "autoplay_end");
  EXPECT_EQ(end["ledger"], "verified");
  EXPECT_EQ(end["gems_earned"], 60);
  EXPECT_EQ(end["gems_spent"], 50);
  EXPECT_EQ(end["gem_balance"], 10);
  EXPECT_EQ(DataPlayer::getInstance().getNumGem(), 10);
}

TEST_F(AutoplayTest, NextStoryLevelIsTheFirstUnlockedUnwonElseTheLastUnlocked) {
  EXPECT_EQ(AutoplayPlayer::nextStoryLevel(), 101);
  DataLevels& levels = DataLevels::getInstance();
  for (int level : {101, 102}) levels.Pass(level, 3, {});
  EXPECT_EQ(AutoplayPlayer::nextStoryLevel(), 103);
  for (const ChapterConfig& chapter : VelkanGameConfig::config().GetChaptersConfig()) {
    for (const LevelConfig& level : chapter.getLevels()) levels.Pass(level.level, 1, {});
  }
  const ChapterConfig& last = VelkanGameConfig::config().GetChaptersConfig().back();
  EXPECT_EQ(AutoplayPlayer::nextStoryLevel(), last.getLevels().back().level);
}

TEST_F(AutoplayTest, StorySwipesToTheChapterOfTheNextLevel) {
  for (int level : {101, 102, 103}) DataLevels::getInstance().Pass(level, 3, {});
  app->prefs().setInt("levels_page", 0);
  addPlayer(AutoplayPlayer::Mode::Story, 1);
  ASSERT_TRUE(runToQuit());
  const auto parsed = lines();
  ASSERT_EQ(parsed.size(), 2u);  // the fight and the closing line
  EXPECT_EQ(parsed[0]["level"], 201);
  EXPECT_EQ(app->prefs().getInt("levels_page", -1), 1);  // reached by a swipe
}

TEST_F(AutoplayTest, FreeModeFightsTheStoredChoicesWithoutALevel) {
  addPlayer(AutoplayPlayer::Mode::Free, 1);
  ASSERT_TRUE(runToQuit());
  const auto parsed = lines();
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[1]["event"], "autoplay_end");
  EXPECT_EQ(parsed[0]["mode"], "free");
  EXPECT_EQ(parsed[0]["level"], 0);
  SQLite::Statement rows(DBController::con(), "SELECT COUNT(*) FROM t_level_try");
  ASSERT_TRUE(rows.executeStep());
  EXPECT_EQ(rows.getColumn(0).getInt(), 0);  // free fights are not story attempts
}

TEST_F(AutoplayTest, ModeNames) {
  AutoplayPlayer::Mode mode = AutoplayPlayer::Mode::Free;
  EXPECT_TRUE(AutoplayPlayer::parseMode("story", mode));
  EXPECT_EQ(mode, AutoplayPlayer::Mode::Story);
  EXPECT_TRUE(AutoplayPlayer::parseMode("free", mode));
  EXPECT_EQ(mode, AutoplayPlayer::Mode::Free);
  EXPECT_FALSE(AutoplayPlayer::parseMode("versus", mode));
}

}  // namespace
}  // namespace velkan
