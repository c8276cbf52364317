#pragma once
// AudioMixer: the game's software mixer, independent of any device. One
// music voice (looping sample-exactly: the frame after a clip's last one is
// its first) and a fixed number of effect voices are summed in floating
// point into interleaved frames. Each bus has headroom (music and effects
// are scaled down before the sum) and a peak limiter follows the sum: it
// pulls the gain down at once when a frame would pass kCeiling and lets it
// recover slowly, so overlapping effects over loud music never clip. A
// volume change takes effect in the next block, ramped across it so it
// makes no click. Not thread-safe: the device backend calls it under its
// audio lock.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio.h"

namespace frontend {

class AudioMixer {
 public:
  using Samples = std::shared_ptr<const std::vector<float>>;

  static constexpr int kEffectVoices = 23;
  // Bus gains before the sum: the music sits under the effects.
  static constexpr float kMusicBus = 0.45f;
  static constexpr float kEffectsBus = 0.7f;
  // No output sample is ever louder than this.
  static constexpr float kCeiling = 0.89f;
  // Seconds for the limiter's gain to recover most of the way.
  static constexpr double kReleaseSeconds = 0.15;

  AudioMixer(int sampleRate, int channels);

  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }

  // Starts `samples` on the music voice from its first frame.
  void playMusic(Samples samples, bool loop);
  void stopMusic();
  void setMusicPaused(bool paused) { musicPaused_ = paused; }
  // Looping off lets the pass in progress finish; on keeps it going.
  void setMusicLooping(bool loop) { music_.loop = loop; }
  // A clip on the music voice, not paused and not run out.
  bool musicSounding() const { return music_.samples && !musicPaused_; }

  // Plays `samples` once at `scale` (0..1) on a free effect voice; false
  // when every voice is busy (the effect is dropped).
  bool playEffect(Samples samples, float scale);
  void stopEffects();
  bool effectSounding() const;

  void setVolume(engine::AudioChannel channel, float volume);
  float volume(engine::AudioChannel channel) const;

  // Mixes the next `frames` frames into `out` (frames x channels floats).
  void render(float* out, std::size_t frames);
  // The limiter's gain after the last block (1: not limiting).
  float limiterGain() const { return limiter_; }

 private:
  struct Voice {
    Samples samples;
    std::size_t frame = 0;
    float scale = 1.0f;
    bool loop = false;
  };
  struct Level {
    float target = 1.0f;
    float current = 1.0f;
  };

  // Adds `voice` times `gain` (ramping from..to over the block) into mix_.
  void addVoice(Voice& voice, std::size_t frames, float from, float to);
  void limit(float* out, std::size_t frames);

  int rate_;
  int channels_;
  Voice music_;
  bool musicPaused_ = false;
  std::array<Voice, kEffectVoices> effects_{};
  Level musicLevel_;
  Level effectsLevel_;
  float limiter_ = 1.0f;
  float release_;
  std::vector<float> mix_;
};

}  // namespace frontend
