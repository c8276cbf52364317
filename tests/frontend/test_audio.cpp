// Synthesized sound: every clip the game and the framework ask for exists,
// is as long as registered in any mixer format, is audible and stays in
// range; the themes loop; samples convert to the mixer's sample formats.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "engine/null_audio.h"
#include "frontend/clip_library.h"
#include "frontend/sdl_audio.h"
#include "velkan_build_paths.h"

namespace frontend {
namespace {

TEST(ClipLibraryTest, EveryClipTheGamePlaysIsRegistered) {
  engine::NullAudio audio;
  ClipLibrary::registerAll(audio, VELKAN_SOURCE_ASSETS);
  // The sound controller's clips, the framework's effects, the fighters'
  // move sounds and knock-out cries, the stages' music.
  const char* names[] = {"music_home",    "loss",         "new_record",   "game_over", "button",    "tictac",
                         "bonus_open",    "level_start",  "claim_reward", "buy",       "hit",       "block",
                         "swing",         "throw",        "cursor",       "ko",        "hit_light", "hit_heavy",
                         "super",         "projectile",   "ko_kaito",     "ko_brann",  "ko_tarvo",  "stage_bamboo",
                         "stage_harbour", "stage_summit", "stage_temple"};
  for (const char* name : names) EXPECT_TRUE(audio.hasClip(name)) << name;
  EXPECT_DOUBLE_EQ(audio.clipLength("stage_temple"), ClipLibrary::kThemeSeconds);
}

TEST(ClipLibraryTest, ClipsAreAsLongAsRegisteredAudibleAndInRange) {
  struct Format {
    int rate;
    int channels;
  };
  for (Format f : {Format{22050, 1}, Format{48000, 2}}) {
    for (const ClipSpec& clip : ClipLibrary::all(VELKAN_SOURCE_ASSETS)) {
      SCOPED_TRACE(clip.name + " at " + std::to_string(f.rate));
      const std::vector<float> samples = clip.synthesize(f.rate, f.channels);
      const auto frames = static_cast<std::size_t>(clip.lengthSeconds * f.rate);
      EXPECT_EQ(samples.size(), frames * static_cast<std::size_t>(f.channels));
      float peak = 0.0f;
      for (float s : samples) peak = std::max(peak, std::abs(s));
      EXPECT_LE(peak, 1.0f);
      EXPECT_GT(peak, 0.05f) << "silent";
      if (clip.lengthSeconds >= ClipLibrary::kThemeSeconds) {
        // A theme still sounds in its last half second, so its loop has no gap.
        float tail = 0.0f;
        const std::size_t last = static_cast<std::size_t>(0.5 * f.rate) * static_cast<std::size_t>(f.channels);
        for (std::size_t i = samples.size() - last; i < samples.size(); ++i)
          tail = std::max(tail, std::abs(samples[i]));
        EXPECT_GT(tail, 0.01f);
      }
    }
  }
}

TEST(SdlAudioTest, SamplesConvertToTheMixerFormat) {
  const std::vector<float> in = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f};
  {
    const auto bytes = SdlAudio::convert(in, AUDIO_S16SYS);
    ASSERT_EQ(bytes.size(), in.size() * 2);
    std::int16_t v[5];
    std::memcpy(v, bytes.data(), sizeof v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 32767);
    EXPECT_EQ(v[2], -32767);
    EXPECT_EQ(v[3], 16384);
    EXPECT_EQ(v[4], 32767);  // clamped
  }
  {
    const auto bytes = SdlAudio::convert(in, AUDIO_F32SYS);
    ASSERT_EQ(bytes.size(), in.size() * 4);
    float v[5];
    std::memcpy(v, bytes.data(), sizeof v);
    EXPECT_FLOAT_EQ(v[3], 0.5f);
    EXPECT_FLOAT_EQ(v[4], 1.0f);
  }
  {
    const auto bytes = SdlAudio::convert(in, AUDIO_U8);
    ASSERT_EQ(bytes.size(), in.size());
    EXPECT_EQ(bytes[0], 128);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 0);
  }
  {
    const auto bytes = SdlAudio::convert({1.0f}, AUDIO_S16MSB);
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0x7F);
    EXPECT_EQ(bytes[1], 0xFF);
  }
}

}  // namespace
}  // namespace frontend
