// The sound a player hears, taken from the mix itself: the game runs in a
// window under Xvfb with SDL's disk audio driver, which writes the mixed
// output (32-bit floats, as the mixer hands them over) to a file, while the
// autoplay plays from the menus into the first story fight and on for over
// a minute. Over that whole stretch the loudness never falls to silence (the
// music goes on from the menus through the fight, looping) and no sample
// reaches full scale. Skipped cleanly where xvfb-run or the binary is
// missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// 100 ms windows; quieter than -54 dBFS counts as silence.
constexpr std::size_t kWindowFrames = kRate / 10;
constexpr double kSilence = 0.002;

struct MixFigures {
  double seconds = 0;
  double minWindowRms = 1;
  std::size_t quietestWindow = 0;
  float peak = 0;
  std::size_t clipped = 0;
};

// Figures of the mix from the first window that sounds (the device opens
// before the clips are made) to the end.
MixFigures measure(const std::vector<float>& mix) {
  MixFigures f;
  const std::size_t window = kWindowFrames * kChannels;
  std::vector<double> rms;
  for (std::size_t at = 0; at + window <= mix.size(); at += window) {
    double sum = 0;
    for (std::size_t i = at; i < at + window; ++i) sum += double(mix[i]) * mix[i];
    rms.push_back(std::sqrt(sum / double(window)));
  }
  const auto first = std::find_if(rms.begin(), rms.end(), [](double r) { return r > kSilence; });
  for (auto it = first; it != rms.end(); ++it) {
    if (*it < f.minWindowRms) {
      f.minWindowRms = *it;
      f.quietestWindow = static_cast<std::size_t>(it - rms.begin());
    }
  }
  f.seconds = double(rms.end() - first) / 10.0;
  for (float s : mix) {
    f.peak = std::max(f.peak, std::abs(s));
    if (std::abs(s) >= 1.0f) ++f.clipped;
  }
  return f;
}

TEST(MixedAudioTest, AMinuteOfMenusAndFightNeverFallsSilentNorClips) {
  const std::filesystem::path binary = test_support::programFolder() / "velkan";
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  if (!std::filesystem::exists(binary)) GTEST_SKIP() << "build the velkan target first: " << binary;
  test_support::TempDir dir;
  const auto raw = dir / "mix.raw";
  const auto log = dir / "run.log";
  // About 70 seconds at the window's 60 frames a second.
  const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + test_support::shellQuoted(raw.string()) +
                              " xvfb-run -a -s '-screen 0 1280x720x24' " +
                              test_support::shellQuoted(binary.string()) + " --data-dir " +
                              test_support::shellQuoted((dir / "data").string()) +
                              " --server http://127.0.0.1:9 --seed 4 --autoplay story --frames 4200 --verbose > " +
                              test_support::shellQuoted(log.string()) + " 2>&1";
  const int status = std::system(command.c_str());
  const std::string text = test_support::readFile(log);
  ASSERT_EQ(status, 0) << text;
  ASSERT_NE(text.find("Audio: 44100 Hz, 2 channels"), std::string::npos) << text;
  ASSERT_NE(text.find("Loading scene \"Velkan_Battle\""), std::string::npos) << text;

  const std::string bytes = test_support::readFile(raw);
  std::vector<float> mix(bytes.size() / sizeof(float));
  std::memcpy(mix.data(), bytes.data(), mix.size() * sizeof(float));
  const MixFigures f = measure(mix);
  std::cout << "mix: " << f.seconds << " s, quietest 100 ms window RMS " << f.minWindowRms << " at "
            << double(f.quietestWindow) / 10.0 << " s, peak " << f.peak << ", clipped samples " << f.clipped << "\n";
  EXPECT_GE(f.seconds, 60.0);
  EXPECT_GT(f.minWindowRms, kSilence);
  EXPECT_EQ(f.clipped, 0u);
  EXPECT_LT(f.peak, 1.0f);
}

}  // namespace
}  // namespace frontend
