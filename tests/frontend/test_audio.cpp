// Synthesized sound: every clip the game and the framework ask for exists,
// is as long as registered in any mixer format, is audible and stays in
// range; the themes loop without a seam; the mixer loops music sample by
// sample, keeps every mix under its ceiling and applies volumes at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "engine/null_audio.h"
#include "frontend/audio_mixer.h"
#include "frontend/clip_library.h"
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
  // Eight bars at 90 beats a minute.
  EXPECT_NEAR(audio.clipLength("stage_temple"), 8 * 4 * 60.0 / 90.0, 1e-9);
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
      if (ClipLibrary::isTheme(clip.name)) {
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

// Where a theme's last frame meets its first, the step is no larger than
// the music's own steps between neighbouring frames: a note cut off at the
// end, or one starting cold at the beginning, would stand out by far.
TEST(ClipLibraryTest, ThemesHaveNoSeamWhereTheyLoop) {
  constexpr int kRate = 22050;
  for (const ClipSpec& clip : ClipLibrary::all({})) {
    if (!ClipLibrary::isTheme(clip.name)) continue;
    SCOPED_TRACE(clip.name);
    const std::vector<float> s = clip.synthesize(kRate, 1);
    ASSERT_GT(s.size(), 2u);
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    const float typical = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), typical) << "typical step " << typical;
    // Sounding at the seam on both sides, not a fade through silence.
    auto loudness = [&](std::size_t from, std::size_t count) {
      double sum = 0;
      for (std::size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
      return std::sqrt(sum / double(count));
    };
    const std::size_t window = kRate / 10;
    EXPECT_GT(loudness(0, window), 0.02);
    EXPECT_GT(loudness(s.size() - window, window), 0.02);
  }
}

// A mono mixer over small hand-made clips.
class MixerTest : public ::testing::Test {
 protected:
  static constexpr int kRate = 1000;
  AudioMixer mixer{kRate, 1};

  static AudioMixer::Samples clip(std::vector<float> samples) {
    return std::make_shared<const std::vector<float>>(std::move(samples));
  }
  static AudioMixer::Samples constant(float value, std::size_t frames) {
    return clip(std::vector<float>(frames, value));
  }
  std::vector<float> render(std::size_t frames) {
    std::vector<float> out(frames, -9.0f);
    mixer.render(out.data(), frames);
    return out;
  }
};

TEST_F(MixerTest, MusicLoopsFrameByFrameAndStopsAtItsEndWhenNotLooping) {
  mixer.playMusic(clip({0.1f, 0.2f, 0.3f}), true);
  const std::vector<float> looped = render(7);
  const float g = AudioMixer::kMusicBus;
  const std::vector<float> expected = {0.1f * g, 0.2f * g, 0.3f * g, 0.1f * g, 0.2f * g, 0.3f * g, 0.1f * g};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(looped[i], expected[i]) << i;
  EXPECT_TRUE(mixer.musicSounding());

  // Looping turned off: the pass in progress finishes, then silence.
  mixer.setMusicLooping(false);
  const std::vector<float> rest = render(4);
  EXPECT_FLOAT_EQ(rest[0], 0.2f * g);
  EXPECT_FLOAT_EQ(rest[1], 0.3f * g);
  EXPECT_FLOAT_EQ(rest[2], 0.0f);
  EXPECT_FALSE(mixer.musicSounding());
}

TEST_F(MixerTest, PausedMusicResumesWhereItWas) {
  mixer.playMusic(clip({0.1f, 0.2f, 0.3f, 0.4f}), true);
  render(1);
  mixer.setMusicPaused(true);
  EXPECT_FLOAT_EQ(render(3)[2], 0.0f);
  EXPECT_FALSE(mixer.musicSounding());
  mixer.setMusicPaused(false);
  EXPECT_FLOAT_EQ(render(1)[0], 0.2f * AudioMixer::kMusicBus);
}

// Loud music under many full-scale effects at once: the sum would reach
// several times full scale; the output stays under the ceiling, and once
// the effects are over the music comes back to its own level.
TEST_F(MixerTest, OverlappingLoudSoundsNeverPassTheCeiling) {
  mixer.playMusic(constant(1.0f, 50), true);
  for (int i = 0; i < AudioMixer::kEffectVoices; ++i) EXPECT_TRUE(mixer.playEffect(constant(1.0f, 200), 1.0f));
  EXPECT_FALSE(mixer.playEffect(constant(1.0f, 200), 1.0f)) << "every voice is busy";
  const std::vector<float> loud = render(200);
  const float peak = *std::max_element(loud.begin(), loud.end());
  EXPECT_LE(peak, AudioMixer::kCeiling);
  EXPECT_GT(peak, AudioMixer::kCeiling * 0.99f) << "limited, not muted";
  EXPECT_FALSE(mixer.effectSounding());
  // The limiter recovers within a few of its release times.
  const std::vector<float> after = render(static_cast<std::size_t>(kRate * AudioMixer::kReleaseSeconds * 6));
  EXPECT_NEAR(after.back(), AudioMixer::kMusicBus, 0.01f);
}

TEST_F(MixerTest, QuietSoundsPassUntouched) {
  mixer.playMusic(constant(0.5f, 10), true);
  mixer.playEffect(constant(0.5f, 10), 0.5f);
  const std::vector<float> out = render(10);
  EXPECT_FLOAT_EQ(out[3], 0.5f * AudioMixer::kMusicBus + 0.25f * AudioMixer::kEffectsBus);
  EXPECT_FLOAT_EQ(mixer.limiterGain(), 1.0f);
}

// A volume set between two blocks is reached by the end of the next one,
// ramped across it; each channel keeps its own.
TEST_F(MixerTest, VolumeChangesApplyInTheNextBlock) {
  mixer.playMusic(constant(1.0f, 100), true);
  render(10);
  mixer.setVolume(engine::AudioChannel::Music, 0.25f);
  const std::vector<float> ramp = render(10);
  EXPECT_LT(ramp.back(), ramp.front());
  EXPECT_FLOAT_EQ(ramp.back(), 0.25f * AudioMixer::kMusicBus);
  EXPECT_FLOAT_EQ(render(5)[4], 0.25f * AudioMixer::kMusicBus);
  EXPECT_FLOAT_EQ(mixer.volume(engine::AudioChannel::Effects), 1.0f);

  mixer.setVolume(engine::AudioChannel::Music, 0.0f);
  render(10);
  EXPECT_FLOAT_EQ(render(5)[4], 0.0f);
  EXPECT_TRUE(mixer.musicSounding()) << "muted, still playing";
}

}  // namespace
}  // namespace frontend
