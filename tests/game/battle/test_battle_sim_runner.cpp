// The simulation tool's runner: reproducible summaries and story fights
// stored like played ones.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "game/battle/battle_sim_runner.h"
#include "tests/support/temp_dir.h"

namespace {

// Takes the options by value, so a caller can pass the same set again for a second run. The
// front() in the message is evaluated only when the expectation fails, which is when the list has
// an entry.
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
  // Runs in the folder the first run has already used, so what that run left there must not change
  // the numbers either.
  nlohmann::ordered_json second = runSim(options).toJson();
  // Erasing a missing key does nothing, so without this check a summary that lacks its timing
  // would go unnoticed.
  ASSERT_TRUE(first.contains("timing"));
  first.erase("timing");
  second.erase("timing");
  EXPECT_EQ(first.dump(), second.dump());
  EXPECT_EQ(first["fights"], 3);
  // Holds only if each of the three fights had a winner; an abandoned one would leave the sum
  // short.
  EXPECT_EQ(first["wins"][0].get<int>() + first["wins"][1].get<int>(), 3);
  EXPECT_GT(first["knockouts"].get<int>(), 0);
  options.seed = 8;
  nlohmann::ordered_json other = runSim(options).toJson();
  other.erase("timing");
  EXPECT_NE(other.dump(), first.dump());
}

// The stars a won story fight deserves, worked out here from the rounds the
// attempt row stored: 3, one off when a round was lost, one off when a round
// was won below half life.
int starsOfStoredRounds(const std::string& roundsJson) {
  // Flags, not counters: two lost rounds still cost one star, so the result stays within 1 to 3.
  // Rounds won at 80 and 30 life with a lost one between them give 3 - 1 - 1 = 1. Exactly 50 life
  // is not low, and the life of a lost round is ignored.
  const nlohmann::json rounds = nlohmann::json::parse(roundsJson).at("rounds");
  int stars = 3;
  bool lost = false;
  bool low = false;
  for (const auto& round : rounds) {
    if (round.at("winner").get<int>() != 1) lost = true;
    if (round.at("winner").get<int>() == 1 && round.at("hp").get<int>() < 50) low = true;
  }
  return stars - (lost ? 1 : 0) - (low ? 1 : 0);
}

TEST(BattleSimRunner, StoryLevelFightsLeaveFinishedAttemptRowsAndProgressForWins) {
  test_support::TempDir dir;
  velkan::BattleSimOptions options;
  options.fights = 4;
  options.seed = 3;
  options.level = 101;
  options.dataDir = dir.path();
  // Player 1 strong, player 2 weak: wins (and so stars) are certain to be seen.
  options.p1Difficulty = 4;
  options.difficulty = 0;
  const velkan::BattleSimSummary summary = runSim(options);
  ASSERT_GT(summary.wins[0], 0) << "no won fight: the stars below would not be checked";
  // Opened once runSim has returned and its runner is gone; SQLiteCpp opens a database read-only
  // by default.
  SQLite::Database db((dir / "velkan").string());
  SQLite::Statement tries(db,
                          "SELECT level, pass, upload, end_time_local, win_me, win_op FROM t_level_try "
                          "ORDER BY id");
  int rows = 0;
  int bestStars = 0;
  // Rows in id order are paired with the fights by index, so attempts must be stored in the order
  // they were fought.
  for (int i = 0; tries.executeStep(); ++i, ++rows) {
    const velkan::BattleSimFight& fight = summary.results[static_cast<std::size_t>(i)];
    EXPECT_EQ(tries.getColumn(0).getInt(), 101);
    // The pass column holds the stars of the attempt, 0 for a lost one, not a plain yes or no.
    const int stored = tries.getColumn(1).getInt();
    EXPECT_EQ(stored, fight.stars) << "fight " << i;
    if (fight.winner == 1) {
      EXPECT_GE(stored, 1);
      EXPECT_GT(tries.getColumn(4).getInt(), tries.getColumn(5).getInt());
      if (tries.getColumn(5).getInt() > 0) {
        EXPECT_LE(stored, 2) << "a lost round costs a star";
      }
    } else {
      EXPECT_EQ(stored, 0);
    }
    EXPECT_EQ(tries.getColumn(2).getInt(), 1);
    EXPECT_NE(tries.getColumn(3).getString(), "1970-01-01");
    bestStars = std::max(bestStars, stored);
  }
  EXPECT_EQ(rows, 4);
  // An aggregate query returns a row even when nothing matches, so the count has to be checked.
  // With exactly one row, MAX gives that row's own values.
  SQLite::Statement level(db, "SELECT COUNT(*), MAX(star), MAX(rounds_result) FROM t_level WHERE level = 101");
  ASSERT_TRUE(level.executeStep());
  EXPECT_EQ(level.getColumn(0).getInt(), 1);
  EXPECT_EQ(level.getColumn(1).getInt(), bestStars);
  // The best result's stars are what its own stored rounds give.
  EXPECT_EQ(level.getColumn(1).getInt(), starsOfStoredRounds(level.getColumn(2).getString()))
      << level.getColumn(2).getString();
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
  // The profile folder is named but not created, so finding it after the run would show that the
  // runner fell back to the environment.
  test_support::TempDir home;
  const char* before = std::getenv("VELKAN_DATA_DIR");
  // Copied because the setenv below may invalidate the text getenv returned; afterwards the
  // pointer serves only as a null test.
  const std::string saved = before ? before : "";
  ::setenv("VELKAN_DATA_DIR", (home / "profile").c_str(), 1);
  velkan::BattleSimOptions options;
  options.level = 101;
  velkan::BattleSimRunner runner(options);
  const velkan::BattleSimSummary summary = runner.run();
  // Restored before the assertions: a failing ASSERT leaves the test at once and would pass the
  // changed variable on to later tests.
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

namespace {

// Winner 0 builds an abandoned fight: no rounds won, no knockouts, 27 draws by time over. Any
// other winner gets two rounds, both by knockout.
velkan::BattleSimFight fightWith(std::int32_t winner, std::int32_t comboHits, std::int32_t comboDamage,
                                 std::int32_t hits) {
  velkan::BattleSimFight f;
  f.winner = winner;
  f.roundsWon[winner == 2 ? 1 : 0] = winner == 0 ? 0 : 2;
  f.knockouts = winner == 0 ? 0 : 2;
  f.timeOvers = winner == 0 ? 27 : 1;
  f.draws = winner == 0 ? 27 : 0;
  f.steps = 4000 + hits;
  for (fight::PlayerStats& p : f.players) {
    p.hits = hits;
    p.blocked = hits / 2;
    p.throws = 1;
    p.counterHits = hits / 3;
    p.supers = 2;
    p.longestCombo = {comboHits, comboDamage, comboHits * 9, 1000};
  }
  // Makes the two players differ, so totals credited to the wrong side would show.
  f.players[1].hits += 7;
  return f;
}

nlohmann::ordered_json withoutTiming(nlohmann::ordered_json j) {
  j.erase("timing");
  return j;
}

}  // namespace

// The matrix sums its workers' printed summaries: read back and merged they
// must print what one run of all the same fights prints (abandoned fights,
// the longest combo and its two-decimal share included).
TEST(BattleSimSummary, WorkersSummariesMergeIntoTheSummaryOfOneRun) {
  // The first worker gets the abandoned fight, the second the longest combo, so the merge has to
  // take something from each.
  const velkan::BattleSimFight fights[] = {fightWith(1, 3, 187, 40), fightWith(0, 0, 0, 0), fightWith(2, 5, 229, 51),
                                           fightWith(1, 4, 301, 12)};
  velkan::BattleSimSummary whole;
  for (const auto& f : fights) whole.add(f);
  velkan::BattleSimSummary merged;
  for (int part = 0; part < 2; ++part) {
    velkan::BattleSimSummary worker;
    worker.add(fights[2 * part]);
    worker.add(fights[2 * part + 1]);
    std::string error;
    // Goes through printed text, not the object in memory, so anything lost or rounded in printing
    // shows up in the merge.
    const std::optional<velkan::BattleSimSummary> read =
        velkan::BattleSimSummary::fromJson(nlohmann::json::parse(worker.toJson().dump()), error);
    ASSERT_TRUE(read) << error;
    merged.merge(*read);
  }
  EXPECT_EQ(withoutTiming(merged.toJson()), withoutTiming(whole.toJson()));
  EXPECT_EQ(merged.toJson()["abandoned"], 1);
  // The longest combo is chosen by hits, not damage: 5 hits for 229 beat 4 hits for 301. Its share
  // is 229 of 1000, hence 22.9.
  EXPECT_EQ(merged.toJson()["players"][0]["longest_combo"]["damage_pct"], 22.9);
}

TEST(BattleSimSummary, AnOutputThatIsNotASummaryIsRefusedWithWhatIsMissing) {
  const nlohmann::json good = nlohmann::json::parse(velkan::BattleSimSummary{}.toJson().dump());
  struct Case {
    const char* name;
    nlohmann::json doc;
    const char* error;
  } cases[] = {
      {"not an object", nlohmann::json::array(), "not a summary object"},
      {"no steps", good, "no \"steps\" count"},
      {"wins not a pair", good, "no \"wins\" pair"},
      {"one player", good, "no \"players\" totals"},
      {"combo without damage", good, "no \"players\" totals"},
  };
  // The indexes follow the order of the table above, so a case inserted there shifts these edits.
  // Case 0 is wrong as it stands.
  cases[1].doc.erase("steps");
  cases[2].doc["wins"] = {1};
  cases[3].doc["players"].erase(1);
  // Only the second player's combo is damaged, so the reader must check both entries down to the
  // nested fields.
  cases[4].doc["players"][1]["longest_combo"].erase("damage_pct");
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by the previous one cannot satisfy the comparison.
    std::string error;
    EXPECT_FALSE(velkan::BattleSimSummary::fromJson(c.doc, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}
