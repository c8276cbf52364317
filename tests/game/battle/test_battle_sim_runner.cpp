// The simulation tool's runner: reproducible summaries and story fights
// stored like played ones.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "game/battle/battle_sim_runner.h"
#include "tests/support/temp_dir.h"

namespace {

velkan::BattleSimSummary runSim(velkan::BattleSimOptions options) {
  velkan::BattleSimRunner runner(std::move(options));
  velkan::BattleSimSummary summary = runner.run();
  EXPECT_TRUE(runner.problems().empty()) << runner.problems().front();
  return summary;
}

TEST(BattleSimRunner, TheSameSeedGivesTheSameSummaryApartFromTiming) {
  test_support::TempDir dir;
  velkan::BattleSimOptions options;
  options.dataDir = dir.path();
  options.fights = 3;
  options.seed = 7;
  nlohmann::ordered_json first = runSim(options).toJson();
  nlohmann::ordered_json second = runSim(options).toJson();
  ASSERT_TRUE(first.contains("timing"));
  first.erase("timing");
  second.erase("timing");
  EXPECT_EQ(first.dump(), second.dump());
  EXPECT_EQ(first["fights"], 3);
  EXPECT_EQ(first["wins"][0].get<int>() + first["wins"][1].get<int>(), 3);
  EXPECT_GT(first["knockouts"].get<int>(), 0);
  options.seed = 8;
  nlohmann::ordered_json other = runSim(options).toJson();
  other.erase("timing");
  EXPECT_NE(other.dump(), first.dump());
}

TEST(BattleSimRunner, StoryLevelFightsLeaveFinishedAttemptRowsAndProgressForWins) {
  test_support::TempDir dir;
  velkan::BattleSimOptions options;
  options.fights = 3;
  options.seed = 3;
  options.level = 101;
  options.dataDir = dir.path();
  const velkan::BattleSimSummary summary = runSim(options);
  SQLite::Database db((dir / "velkan").string());
  SQLite::Statement tries(db, "SELECT level, pass, upload, end_time_local FROM t_level_try ORDER BY id");
  int rows = 0;
  int bestStars = 0;
  for (int i = 0; tries.executeStep(); ++i, ++rows) {
    EXPECT_EQ(tries.getColumn(0).getInt(), 101);
    EXPECT_EQ(tries.getColumn(1).getInt(), summary.results[static_cast<std::size_t>(i)].stars);
    EXPECT_EQ(tries.getColumn(2).getInt(), 1);
    EXPECT_NE(tries.getColumn(3).getString(), "1970-01-01");
    bestStars = std::max(bestStars, summary.results[static_cast<std::size_t>(i)].stars);
  }
  EXPECT_EQ(rows, 3);
  SQLite::Statement level(db, "SELECT COUNT(*), MAX(star) FROM t_level WHERE level = 101");
  ASSERT_TRUE(level.executeStep());
  EXPECT_EQ(level.getColumn(0).getInt(), summary.wins[0] > 0 ? 1 : 0);
  if (summary.wins[0] > 0) {
    EXPECT_EQ(level.getColumn(1).getInt(), bestStars);
  }
}

TEST(BattleSimRunner, AnUnknownHeroIsAProblemAndNoFight) {
  test_support::TempDir dir;
  velkan::BattleSimOptions options;
  options.dataDir = dir.path();
  options.p1 = 99;
  velkan::BattleSimRunner runner(options);
  const velkan::BattleSimSummary summary = runner.run();
  ASSERT_FALSE(runner.problems().empty());
  EXPECT_EQ(runner.problems().front(), "no hero 99 for player 1");
  EXPECT_EQ(summary.fights, 0);
}

// Without a folder the App would open the player's own data directory.
TEST(BattleSimRunner, NoDataDirectoryIsAProblemAndTouchesNoOtherFolder) {
  test_support::TempDir home;
  const char* before = std::getenv("VELKAN_DATA_DIR");
  const std::string saved = before ? before : "";
  ::setenv("VELKAN_DATA_DIR", (home / "profile").c_str(), 1);
  velkan::BattleSimOptions options;
  options.level = 101;
  velkan::BattleSimRunner runner(options);
  const velkan::BattleSimSummary summary = runner.run();
  if (before) {
    ::setenv("VELKAN_DATA_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("VELKAN_DATA_DIR");
  }
  ASSERT_EQ(runner.problems().size(), 1u);
  EXPECT_EQ(runner.problems().front(), "no data directory given");
  EXPECT_EQ(summary.fights, 0);
  EXPECT_FALSE(std::filesystem::exists(home / "profile"));
}

}  // namespace
