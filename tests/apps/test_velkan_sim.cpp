// The built `velkan-sim` tool as a designer runs it: the matrix in worker
// processes gives the same table whatever the number of workers, and a
// pairing's figures do not depend on the pairings around it; scripted
// players from text files, with malformed lines named; the report's
// "players" totals; the heat map PNG. Skipped when the tool is not built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

using test_support::ProgramRun;

class VelkanSim : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::programBuilt("velkan-sim")) GTEST_SKIP() << "velkan-sim is not built";
  }
  // Standard error apart from standard output, which is the report.
  ProgramRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--assets", VELKAN_SOURCE_ASSETS});
    return test_support::runProgram("velkan-sim", args, {.errFile = dir_ / "stderr.txt"});
  }
  nlohmann::ordered_json reproducible(const ProgramRun& r) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out << r.err;
    if (j.is_object()) j.erase("timing");
    return j;
  }
  void write(const char* name, const std::string& text) { dir_.write(name, text); }

  test_support::TempDir dir_;
};

TEST_F(VelkanSim, TheMatrixIsTheSameWhateverTheNumberOfWorkers) {
  const std::vector<std::string> base = {"--matrix", "--matrix-heroes", "3", "--fights", "2", "--seed", "5"};
  std::vector<nlohmann::ordered_json> tables;
  for (const char* jobs : {"1", "2", "5"}) {
    std::vector<std::string> args = base;
    args.insert(args.end(), {"--jobs", jobs});
    const ProgramRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("velkan-sim: matrix 9/9 pairings"), std::string::npos) << r.err;
    tables.push_back(reproducible(r));
  }
  EXPECT_EQ(tables[0], tables[1]);
  EXPECT_EQ(tables[0], tables[2]);
  EXPECT_EQ(tables[0]["matrix"]["heroes"], (nlohmann::ordered_json{"Kaito", "Mirela", "Brann"}));
  EXPECT_EQ(tables[0]["fights"], 18);
  // Pairings cut into tasks of one fight each: the same table whatever the workers.
  std::vector<nlohmann::ordered_json> cut;
  for (const char* jobs : {"1", "4"}) {
    const ProgramRun r = run({"--matrix", "--matrix-heroes", "2", "--fights", "3", "--seed", "5",
                              "--matrix-task-fights", "1", "--jobs", jobs});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("velkan-sim: matrix 4/4 pairings"), std::string::npos) << r.err;
    cut.push_back(reproducible(r));
  }
  EXPECT_EQ(cut[0], cut[1]);
  EXPECT_EQ(cut[0]["fights"], 12);
  const auto& wins = cut[0]["wins"];
  EXPECT_LE(wins[0].get<int>() + wins[1].get<int>(), 12);
  // A pairing's figures come from its own seed, not from the pairings run before it.
  const ProgramRun two = run({"--matrix", "--matrix-heroes", "2", "--fights", "2", "--seed", "5", "--jobs", "2"});
  ASSERT_EQ(two.exitCode, 0) << two.err;
  const nlohmann::ordered_json small = reproducible(two);
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) EXPECT_EQ(small["matrix"]["win_rates"][a][b], tables[0]["matrix"]["win_rates"][a][b]);
  }
}

TEST_F(VelkanSim, ScriptedPlayersAndTheirTotals) {
  write("blocker.txt", "# holds down-back the whole fight\n1 1 -\n");
  write("masher.txt", "40 6 -\n1 5 lp\n1 5 -\n1 2 lk\n1 5 -\n1 6 lp+lk\n3 5 -\n");
  const ProgramRun r = run({"--p1", "1", "--p2", "2", "--fights", "1", "--seed", "3", "--p1-inputs",
                            (dir_ / "masher.txt").string(), "--p2-inputs", (dir_ / "blocker.txt").string()});
  ASSERT_LE(r.exitCode, 1) << r.err;
  const nlohmann::ordered_json report = reproducible(r);
  ASSERT_EQ(report["players"].size(), 2u);
  for (const nlohmann::ordered_json& p : report["players"]) {
    std::vector<std::string> keys;
    for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"hits", "blocked", "throws", "techs", "counter_hits", "supers",
                                              "longest_combo"}));
    std::vector<std::string> combo;
    for (auto it = p["longest_combo"].begin(); it != p["longest_combo"].end(); ++it) combo.push_back(it.key());
    EXPECT_EQ(combo, (std::vector<std::string>{"hits", "damage_pct", "steps"}));
  }
  // Holding down-back is no defence against throws: the masher wins the
  // fight on them, and the blocker, who never attacks, lands nothing.
  EXPECT_EQ(report["wins"], (nlohmann::ordered_json{1, 0}));
  EXPECT_GT(report["players"][0]["throws"].get<int>(), 0);
  EXPECT_EQ(report["players"][1]["hits"], 0);
  EXPECT_EQ(report["players"][1]["throws"], 0);
}

TEST_F(VelkanSim, AMalformedScriptIsRefusedNamingTheFileAndLine) {
  write("bad.txt", "3 5 lp\n2 x -\n");
  const std::string file = (dir_ / "bad.txt").string();
  const ProgramRun r = run({"--p2-inputs", file});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "velkan-sim: " + file + ":2: DIRECTION \"x\" is not a numpad digit 1 to 9\n");
  EXPECT_TRUE(r.out.empty());
}

TEST_F(VelkanSim, TheMatrixPngIsAHeatMapFile) {
  const std::filesystem::path png = dir_ / "matrix.png";
  const ProgramRun r = run({"--matrix", "--matrix-heroes", "2", "--fights", "1", "--matrix-png", png.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string bytes = test_support::readFile(png);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// Two idle players draw every round; the fight is cut off at the step limit
// and reported as abandoned on standard error, which fails the run only
// when asked.
TEST_F(VelkanSim, AFightOfTwoIdlePlayersIsReportedAbandoned) {
  write("idle.txt", "1 5 -\n");
  const std::string idle = (dir_ / "idle.txt").string();
  const std::vector<std::string> fight = {"--p1", "1", "--p2", "2", "--fights", "1", "--p1-inputs", idle,
                                          "--p2-inputs", idle};
  const ProgramRun r = run(fight);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::ordered_json report = reproducible(r);
  EXPECT_EQ(report["abandoned"], 1);
  EXPECT_EQ(report["wins"], (nlohmann::ordered_json{0, 0}));
  const std::string line = "velkan-sim: fight 1 of 1 abandoned after " + std::to_string(report["steps"].get<int>()) +
                           " steps (" + std::to_string(report["draws"].get<int>()) +
                           " drawn rounds): neither player won within the step limit\n";
  EXPECT_EQ(r.err, line);
  std::vector<std::string> failing = fight;
  failing.push_back("--fail-on-abandoned");
  const ProgramRun strict = run(failing);
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_EQ(strict.err, line);
}

}  // namespace
