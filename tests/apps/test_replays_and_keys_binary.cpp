// The built programs as a player runs them: a story fight reached from the
// main menu with the keyboard alone (velkan --headless --keys), and the
// replay that a played story fight leaves in the data directory checked by
// velkan-sim --replay, which refuses a damaged or newer file with a reason
// and exits non-zero on a changed one. Skipped when the programs are not
// built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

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
      {"changed", changed.dump(), 1, "velkan-sim: replay desync: the checksums first differ after step "},
      {"newer", newer.dump(), 2, "velkan-sim: replay: format version 9 is newer than this game reads"},
      {"cut", text.substr(0, text.size() / 3), 2, "velkan-sim: replay: not a JSON object"},
      {"empty", "", 2, "velkan-sim: replay: not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir / (c.name + ".json");
    test_support::writeFile(file, c.content);
    const ProgramRun r =
        run("velkan-sim", {"--replay", file.string(), "--assets", VELKAN_SOURCE_ASSETS}, dir / "err.txt");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
    // The game refuses the same files before it opens a window.
    if (c.exitCode == 2) {
      const ProgramRun g = run("velkan", game({"--replay", file.string(), "--frames", "5"}), dir / "err.txt");
      EXPECT_EQ(g.exitCode, 2);
      EXPECT_EQ(g.err.rfind("velkan: replay: ", 0), 0u) << g.err;
    }
  }
}

}  // namespace
