// velkan-sim's tools for the fight's own checks: --seeded-fights prints the
// very rows the seeded-fight test holds (so regenerating them is one
// command), and --shadow-script measures a Shadow trained on a script's
// replays, refusing a bad script or hero by name. Skipped when the tool is
// not built.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

using test_support::ProgramRun;

class VelkanSimTools : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::programBuilt("velkan-sim")) GTEST_SKIP() << "velkan-sim is not built";
  }
  ProgramRun run(std::vector<std::string> args) {
    // The assets option goes in front of the caller's arguments. Standard error is kept in its own
    // file because the tests parse `out` as bare rows or JSON.
    args.insert(args.begin(), {"--assets", VELKAN_SOURCE_ASSETS});
    return test_support::runProgram("velkan-sim", args, {.errFile = dir_ / "stderr.txt"});
  }
  test_support::TempDir dir_;
};

// The rows of kExpected in the seeded-fight test, without their spaces.
std::vector<std::string> expectedRows() {
  // Reads the test's source text, found beside the assets folder in the source tree. If it cannot
  // be opened the loop never runs and the result is empty, which the caller must check.
  std::ifstream in(std::string(VELKAN_SOURCE_ASSETS) + "/../tests/fight/sim/test_seeded_fights.cpp");
  std::vector<std::string> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    // Collecting starts after the table's opening line and stops at a `};` in the first column. In
    // between only lines with `ULL` count as rows, so comments and blank lines are passed over.
    if (line.find("kExpected[] = {") != std::string::npos)
      inTable = true;
    else if (inTable && line.rfind("};", 0) == 0)
      break;
    else if (inTable && line.find("ULL") != std::string::npos) {
      std::erase(line, ' ');
      rows.push_back(line);
    }
  }
  return rows;
}

TEST_F(VelkanSimTools, SeededFightsPrintsTheRowsTheTestHolds) {
  const ProgramRun r = run({"--seeded-fights"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> printed;
  std::istringstream out(r.out);
  for (std::string line; std::getline(out, line);) {
    // Both sides lose their spaces, so realigning the table does not fail the test; the order of
    // rows and all other characters must match.
    std::erase(line, ' ');
    printed.push_back(line);
  }
  const std::vector<std::string> expected = expectedRows();
  // Without this, a table that was not found would equal an empty output and the test would pass.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(printed, expected) << "regenerate kExpected with velkan-sim --seeded-fights";
}

TEST_F(VelkanSimTools, AShadowOfAScriptPlaysCloserToItThanThePlainAi) {
  // On the numpad 2, 3, 6 is a quarter circle forward, with `hp` on its last direction, and 5 is
  // neutral.
  dir_.write("fireballs.txt", "1 2 -\n1 3 -\n1 6 hp\n30 5 -\n");
  const ProgramRun r = run({"--shadow-script", (dir_ / "fireballs.txt").string(), "--p1", "1", "--p2", "1",
                            "--difficulty", "0", "--fights", "4", "--seed", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With exceptions off, bad JSON gives a discarded value, so the next check fails and shows the
  // output.
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  // Equals `--fights`, which also bounds each win count below. The wins themselves are not fixed,
  // since the test is about likeness and not strength.
  EXPECT_EQ(j["replays_learnt"], 4);
  for (const char* key : {"script_wins", "shadow_wins", "plain_ai_wins"}) {
    EXPECT_GE(j[key].get<int>(), 0) << key;
    EXPECT_LE(j[key].get<int>(), 4) << key;
  }
  EXPECT_LT(j["distance_shadow_to_script"].get<double>(), j["distance_plain_ai_to_script"].get<double>());
  // The script does nothing but its one motion, so a Shadow that learnt from it should use
  // projectiles at far range in more than a tenth of its choices.
  EXPECT_GT(j["shadow_by_range"]["far"]["projectile"].get<double>(), 0.1);
}

TEST_F(VelkanSimTools, AShadowRunRefusesABadScriptOrHeroByName) {
  dir_.write("bad.txt", "1 2 -\n1 q hp\n");
  const std::string bad = (dir_ / "bad.txt").string();
  ProgramRun r = run({"--shadow-script", bad});
  EXPECT_EQ(r.exitCode, 2);
  // The first line of the script is valid, so `:2:` shows that lines are counted from 1. The whole
  // of standard error is compared, so an extra message fails too.
  EXPECT_EQ(r.err, "velkan-sim: " + bad + ":2: DIRECTION \"q\" is not a numpad digit 1 to 9\n");
  EXPECT_TRUE(r.out.empty());
  // A valid script this time, which leaves the hero number as the only reason to refuse.
  dir_.write("ok.txt", "1 5 lp\n");
  r = run({"--shadow-script", (dir_ / "ok.txt").string(), "--p2", "42"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "velkan-sim: --shadow-script: no hero 42 in the roster\n");
}

}  // namespace
