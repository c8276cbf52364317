// The stored window mode in a real window under Xvfb: the size kept from
// the last run is the window's size at start, and a change made on the
// settings screen (keys only) resizes the window at once and is stored for
// the next start. Skipped cleanly where xvfb-run or the binary is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

TEST(WindowModeTest, TheStoredSizeOpensTheWindowAndTheSettingsScreenResizesIt) {
  const std::filesystem::path binary = test_support::programFolder() / "velkan";
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  if (!std::filesystem::exists(binary)) GTEST_SKIP() << "build the velkan target first: " << binary;
  test_support::TempDir dir;
  dir.write("data/prefs.json", R"({"window_size": "960x540"})");
  // Options, then Enter on the display button: the next size.
  dir.write("keys.txt", "100 Down\n115 Down\n130 Down\n145 Return\n300 Down\n315 Down\n330 Return\n");
  const std::string command = "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1920x1080x24' " +
                              test_support::shellQuoted(binary.string()) + " --data-dir " +
                              test_support::shellQuoted((dir / "data").string()) + " --keys " +
                              test_support::shellQuoted((dir / "keys.txt").string()) +
                              " --server http://127.0.0.1:9 --seed 4 --frames 400 --verbose";
  const test_support::ProgramRun run = test_support::runCommand(command);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  ASSERT_EQ(run.out.find("running headless"), std::string::npos) << run.out;
  const std::size_t start = run.out.find("[info] Window: 960x540");
  ASSERT_NE(start, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[info] Display: Window 1280x720", start), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[info] Window: 1280x720", start), std::string::npos) << run.out;
  const auto prefs = nlohmann::json::parse(dir.read("data/prefs.json"));
  EXPECT_EQ(prefs.value("window_size", ""), "1280x720");
  EXPECT_EQ(prefs.value("display_fullscreen", -1), 0);
}

}  // namespace
}  // namespace frontend
