/*
 * Sums one music voice and a fixed set of effect voices into a scratch buffer, then limits the
 * peaks on the way to the output. Control calls only change voices and target levels; render does
 * the rest, moving each voice forward and freeing it when its clip ends. A voice with null samples
 * is free, and both the search for a slot and the sounding queries rely on that.
 */
#include "frontend/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace frontend {

AudioMixer::AudioMixer(int sampleRate, int channels)
    : rate_(std::max(1, sampleRate)),
      channels_(std::max(1, channels)),
      release_(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate_)))) {}

void AudioMixer::playMusic(Samples samples, bool loop) {
  music_ = Voice{std::move(samples), 0, 1.0f, loop};
  musicPaused_ = false;
}

void AudioMixer::stopMusic() {
  music_ = {};
  musicPaused_ = false;
}

bool AudioMixer::playEffect(Samples samples, float scale) {
  // Null must be refused because it marks a free voice; an empty clip would have nothing to play.
  if (!samples || samples->empty()) return false;
  for (Voice& v : effects_) {
    if (v.samples) continue;
    v = Voice{std::move(samples), 0, std::clamp(scale, 0.0f, 1.0f), false};
    return true;
  }
  return false;
}

void AudioMixer::stopEffects() {
  for (Voice& v : effects_) v = {};
}

bool AudioMixer::effectSounding() const {
  return std::any_of(effects_.begin(), effects_.end(), [](const Voice& v) { return v.samples != nullptr; });
}

void AudioMixer::setVolume(engine::AudioChannel channel, float volume) {
  Level& level = channel == engine::AudioChannel::Music ? musicLevel_ : effectsLevel_;
  // Sets only the target; the level in use catches up during the next render.
  level.target = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::volume(engine::AudioChannel channel) const {
  return (channel == engine::AudioChannel::Music ? musicLevel_ : effectsLevel_).target;
}

void AudioMixer::addVoice(Voice& voice, std::size_t frames, float from, float to) {
  const std::vector<float>& s = *voice.samples;
  const auto ch = static_cast<std::size_t>(channels_);
  const std::size_t length = s.size() / ch;
  // Without this exit a looping clip with no whole frame would rewind to frame 0 and read past its
  // samples.
  if (length == 0) {
    voice = {};
    return;
  }
  const float step = frames > 0 ? (to - from) / static_cast<float>(frames) : 0.0f;
  for (std::size_t i = 0; i < frames; ++i) {
    if (voice.frame >= length) {
      if (!voice.loop) {
        // Resetting the voice may free the clip that s refers to, so nothing may read it
        // afterwards.
        voice = {};
        return;
      }
      voice.frame = 0;  // the loop's seam: last frame, then the first
    }
    const float gain = from + step * static_cast<float>(i + 1);  // reaches `to` on the last frame
    const float* in = s.data() + voice.frame * ch;
    float* out = mix_.data() + i * ch;
    for (std::size_t c = 0; c < ch; ++c) out[c] += in[c] * gain;
    ++voice.frame;
  }
  // A clip that ends exactly with the block frees its voice now, not one block later.
  if (voice.frame >= length && !voice.loop) voice = {};
}

void AudioMixer::limit(float* out, std::size_t frames) {
  const auto ch = static_cast<std::size_t>(channels_);
  for (std::size_t i = 0; i < frames; ++i) {
    const float* in = mix_.data() + i * ch;
    float peak = 0.0f;
    for (std::size_t c = 0; c < ch; ++c) peak = std::max(peak, std::abs(in[c]));
    // Instant attack: this very frame fits under the ceiling.
    const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;
    // A peak of 1.78 needs a gain of 0.5, applied at once; rising back is gradual. All channels
    // share the gain, which keeps their balance.
    limiter_ = needed < limiter_ ? needed : limiter_ + (std::min(1.0f, needed) - limiter_) * release_;
    limiter_ = std::min(limiter_, needed);
    for (std::size_t c = 0; c < ch; ++c) out[i * ch + c] = in[c] * limiter_;
  }
}

void AudioMixer::render(float* out, std::size_t frames) {
  mix_.assign(frames * static_cast<std::size_t>(channels_), 0.0f);
  auto ramp = [](Level& level, float bus, float& from, float& to) {
    from = level.current * bus;
    to = level.target * bus;
    level.current = level.target;
  };
  float from = 0.0f;
  float to = 0.0f;
  ramp(musicLevel_, kMusicBus, from, to);
  // A paused voice is skipped entirely, so it keeps its frame and resumes there.
  if (music_.samples && !musicPaused_) addVoice(music_, frames, from, to);
  ramp(effectsLevel_, kEffectsBus, from, to);
  for (Voice& v : effects_) {
    if (v.samples) addVoice(v, frames, from * v.scale, to * v.scale);
  }
  limit(out, frames);
}

}  // namespace frontend
