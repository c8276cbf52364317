// The real window under Xvfb: the game binary opens its window, the
// autoplay plays into a fight for a few seconds, and the screenshot of the
// last frame is the game. Skipped cleanly where xvfb-run or the binary is
// missing.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame_probe.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

bool haveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

TEST(WindowTest, AutoplayFightUnderXvfbLeavesAScreenshot) {
  const std::filesystem::path binary = test_support::programFolder() / "velkan";
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  if (!std::filesystem::exists(binary)) GTEST_SKIP() << "build the velkan target first: " << binary;
  test_support::TempDir dir;
  const auto shot = dir / "shot.png";
  const auto log = dir / "run.log";
  const std::string command =
      "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' '" + binary.string() + "' --data-dir '" +
      (dir / "data").string() +
      "' --server http://127.0.0.1:9 --seed 4 --autoplay story --frames 900 --verbose --screenshot '" + shot.string() +
      "' > '" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string text = test_support::readFile(log);
  ASSERT_EQ(status, 0) << text;
  // It ran in a window, not headless, and got into the fight.
  EXPECT_EQ(text.find("running headless"), std::string::npos) << text;
  EXPECT_NE(text.find("Loading scene \"Velkan_Battle\""), std::string::npos) << text;

  SDL_Surface* png = IMG_Load(shot.string().c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  testing::FrameProbe frame(png);
  EXPECT_EQ(frame.width(), 1280);
  EXPECT_EQ(frame.height(), 720);
  EXPECT_GT(frame.distinctColours(), 300u);
  // The HUD's life bars sit at the top of a fight.
  EXPECT_GT(frame.busy({40, 20, 500, 50}), 0.3f);
}

}  // namespace
}  // namespace frontend
