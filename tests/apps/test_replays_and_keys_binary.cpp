// The built programs as a player runs them: a story fight reached from the
// main menu with the keyboard alone (velkan --headless --keys), and the
// replay that a played story fight leaves in the data directory checked by
// velkan-sim --replay, which refuses a damaged or newer file with a reason
// and exits non-zero on a changed one. Skipped when the programs are not
// built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>

#include "fight/sim/replay.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

using test_support::ProgramRun;

// Standard error goes to `errFile`, apart from standard output.
ProgramRun run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& errFile) {
  return test_support::runProgram(program, args, {.errFile = errFile});
}

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::programBuilt("velkan") || !test_support::programBuilt("velkan-sim")) {
      GTEST_SKIP() << "velkan or velkan-sim is not built";
    }
  }
  std::vector<std::string> game(std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--assets",
                                     VELKAN_SOURCE_ASSETS,
                                     "--server",
                                     "http://127.0.0.1:9",
                                     "--seed",
                                     "3"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  test_support::TempDir dir;
};

TEST_F(ProgramsTest, KeysAloneLeadFromTheMainMenuIntoTheNextStoryFight) {
  // Enter on each screen: Story (the main menu's first action), the next
  // level, Fight on the hero selection, Fight on the boosters.
  dir.write("keys.txt",
            "# main menu to the first story fight\n"
            "200 Return\n400 Return\n600 Return\n800 Return\n1000 Return\n");
  const ProgramRun r = run(
      "velkan", game({"--keys", (dir / "keys.txt").string(), "--frames", "1700", "--log", (dir / "log.txt").string()}),
      dir / "err.txt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = dir.read("log.txt");
  EXPECT_NE(log.find("Key script: frame 200 presses Return"), std::string::npos);
  // The battle scene started a story fight of the first level: its attempt row.
  SQLite::Database db((dir / "data" / "velkan").string(), SQLite::OPEN_READONLY);
  SQLite::Statement attempts(db, "SELECT level FROM t_level_try");
  ASSERT_TRUE(attempts.executeStep()) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
  EXPECT_EQ(attempts.getColumn(0).getInt(), 101);
}

TEST_F(ProgramsTest, AStoryFightLeavesAReplayThatVelkanSimPlaysBackAndDamageIsRefused) {
  const ProgramRun played = run("velkan", game({"--autoplay", "story", "--fights", "1"}), dir / "err.txt");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  std::vector<std::filesystem::path> replays;
  for (const auto& e : std::filesystem::directory_iterator(dir / "data" / "replays")) replays.push_back(e.path());
  ASSERT_EQ(replays.size(), 1u);

  const ProgramRun checked =
      run("velkan-sim", {"--replay", replays[0].string(), "--assets", VELKAN_SOURCE_ASSETS}, dir / "err.txt");
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  const auto report = nlohmann::json::parse(checked.out);
  EXPECT_EQ(report["replay"], "ok");
  EXPECT_EQ(report["stored_hash"], report["replayed_hash"]);
  const auto fightEnd = nlohmann::json::parse(played.out.substr(0, played.out.find('\n')));
  EXPECT_EQ(report["steps"].get<long>(), fightEnd["steps"].get<long>()) << "the whole fight is in the replay";

  const std::string text = test_support::readFile(replays[0]);
  nlohmann::json doc = nlohmann::json::parse(text);
  struct Case {
    std::string name;
    std::string content;
    int exitCode;
    std::string error;
  };
  nlohmann::json changed = doc;
  changed["steps"][500] = changed["steps"][500].get<int>() ^ 0x10;  // player 1 presses light punch
  nlohmann::json newer = doc;
  newer["version"] = 9;
  const Case cases[] = {
      {"changed", changed.dump(), 1, "replay desync: the checksums first differ after step "},
      {"newer", newer.dump(), 2, "replay {file}: format version 9 is newer than this game reads"},
      {"cut", text.substr(0, text.size() / 3), 2, "replay {file}: not a JSON object"},
      {"empty", "", 2, "replay {file}: not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir / (c.name + ".json");
    // A damaged file is named in the message, after the program's name.
    std::string said = c.error;
    if (const std::size_t at = said.find("{file}"); at != std::string::npos) said.replace(at, 6, file.string());
    test_support::writeFile(file, c.content);
    const ProgramRun r =
        run("velkan-sim", {"--replay", file.string(), "--assets", VELKAN_SOURCE_ASSETS}, dir / "err.txt");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err.rfind("velkan-sim: " + said, 0), 0u) << r.err;
    // The game refuses the same files before it opens a window.
    if (c.exitCode == 2) {
      const ProgramRun g = run("velkan", game({"--replay", file.string(), "--frames", "5"}), dir / "err.txt");
      EXPECT_EQ(g.exitCode, 2);
      EXPECT_EQ(g.err.rfind("velkan: " + said, 0), 0u) << g.err;
    }
  }
}

TEST_F(ProgramsTest, TwoPeopleFightWithPlayerTwosKeysAndTheReplayPlaysBack) {
  // Free fight, opponent "player 2" (CPU -> training dummy -> player 2),
  // Fight; then player 2 walks over on F and punches on 2 until it wins,
  // while player 1 stands still.
  std::string keys = "200 Right\n230 Return\n500 Right\n530 Return\n560 Return\n600 Left\n630 Return\n";
  for (int frame = 1000; frame < 4800; frame += 120) {
    for (int i = 0; i < 40; ++i) keys += std::to_string(frame + i) + " F\n";
    for (int i = 0; i < 6; ++i) keys += std::to_string(frame + 40 + i * 12) + " 2\n";
  }
  std::ofstream(dir / "keys.txt") << keys;
  const ProgramRun r = run(
      "velkan", game({"--keys", (dir / "keys.txt").string(), "--frames", "5000", "--log", (dir / "log.txt").string()}),
      dir / "err.txt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::filesystem::path> replays;
  for (const auto& e : std::filesystem::directory_iterator(dir / "data" / "replays")) replays.push_back(e.path());
  ASSERT_EQ(replays.size(), 1u) << test_support::readFile(dir / "log.txt").substr(0, 4000);
  std::string error;
  const auto replay = fight::Replay::load(replays[0], error);
  ASSERT_TRUE(replay) << error;
  EXPECT_TRUE(replay->info.player2Human);
  EXPECT_EQ(replay->info.mode, "free");
  EXPECT_EQ(replay->info.winner, 2);
  EXPECT_EQ(replay->info.roundsWon[1], 2);
  // The commands came from player 2's keys, none from player 1's.
  std::size_t walks = 0;
  std::size_t punches = 0;
  std::size_t playerOne = 0;
  for (const auto& step : replay->steps) {
    walks += step.p2.x != 0 ? 1 : 0;
    punches += step.p2.held(fight::Button::HeavyPunch) ? 1 : 0;
    playerOne += step.p1.encode() != fight::InputCommand{}.encode() ? 1 : 0;
  }
  EXPECT_GT(walks, 100u);
  EXPECT_GT(punches, 20u);
  EXPECT_EQ(playerOne, 0u);

  // Replayed headless, the two-person fight comes to the stored checksum.
  const ProgramRun checked =
      run("velkan-sim", {"--replay", replays[0].string(), "--assets", VELKAN_SOURCE_ASSETS}, dir / "err.txt");
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  const auto report = nlohmann::json::parse(checked.out);
  EXPECT_EQ(report["replay"], "ok");
  EXPECT_EQ(report["steps"].get<std::size_t>(), replay->steps.size());
}

}  // namespace
