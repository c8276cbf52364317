/*
 * Simulates playback as plain state: a play request looks up its clip, is recorded in the history,
 * and starts something that update() then ages. Music is a single slot with started and paused
 * flags and a position, while effects are just a list of remaining seconds. A clip has to be
 * registered before it is played, or the request is recorded but refused with a warning.
 */
#include "engine/null_audio.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

void NullAudio::registerClip(std::string name, double lengthSeconds, ClipSynthesizer) {
  // A negative length is stored as 0, and registering a name again replaces its length.
  clips_[std::move(name)] = std::max(0.0, lengthSeconds);
}

bool NullAudio::hasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

double NullAudio::clipLength(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.0 : it->second;
}

void NullAudio::remember(PlayedClip played) {
  // With 2048 kept, the request arriving at 4096 entries drops the oldest 2048 and becomes entry
  // 2049. Trimming in bulk avoids shifting the vector on every request.
  if (history_.size() >= 2 * kHistoryKept) {
    history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(kHistoryKept));
  }
  history_.push_back(std::move(played));
}

bool NullAudio::playMusic(std::string_view name, bool loop) {
  bool known = hasClip(name);
  remember({AudioChannel::Music, std::string(name), musicVolume_, loop, known});
  if (!known) {
    Log::warning("Audio: unknown clip \"" + std::string(name) + "\"");
    // An unknown name also stops the track that was playing; music_ keeps the earlier name.
    stopMusic();
    return false;
  }
  music_ = std::string(name);
  musicLoop_ = loop;
  musicStarted_ = true;
  musicPaused_ = false;
  musicPosition_ = 0.0;
  return true;
}

void NullAudio::stopMusic() {
  musicStarted_ = false;
  musicPaused_ = false;
  musicPosition_ = 0.0;
}

void NullAudio::pauseMusic() {
  if (musicStarted_) musicPaused_ = true;
}

void NullAudio::resumeMusic() { musicPaused_ = false; }

bool NullAudio::isMusicPlaying() const { return musicStarted_ && !musicPaused_; }

bool NullAudio::isMusicPaused() const { return musicStarted_ && musicPaused_; }

bool NullAudio::playEffect(std::string_view name, float volumeScale) {
  bool known = hasClip(name);
  float scale = std::clamp(volumeScale, 0.0f, 1.0f);
  // The volume is fixed at request time: channel 0.5 with scale 0.5 records 0.25, whatever
  // setVolume() does later.
  remember({AudioChannel::Effects, std::string(name), effectsVolume_ * scale, false, known});
  if (!known) {
    Log::warning("Audio: unknown clip \"" + std::string(name) + "\"");
    return false;
  }
  effectsLeft_.push_back(clipLength(name));
  return true;
}

void NullAudio::stopEffects() { effectsLeft_.clear(); }

bool NullAudio::isEffectPlaying() const { return !effectsLeft_.empty(); }

void NullAudio::setVolume(AudioChannel channel, float volume) {
  float v = std::clamp(volume, 0.0f, 1.0f);
  (channel == AudioChannel::Music ? musicVolume_ : effectsVolume_) = v;
}

float NullAudio::volume(AudioChannel channel) const {
  return channel == AudioChannel::Music ? musicVolume_ : effectsVolume_;
}

void NullAudio::update(double realSeconds) {
  if (realSeconds <= 0.0) return;
  if (isMusicPlaying()) {
    musicPosition_ += realSeconds;
    double length = clipLength(music_);
    // A 3 second clip at 2.9 that advances by 0.2 reaches 3.1 and ends. A looping one is not
    // wrapped, so its position grows past the length.
    if (!musicLoop_ && musicPosition_ >= length) {
      musicStarted_ = false;
      musicPosition_ = 0.0;
    }
  }
  // An effect sounds for its length, at least until the next update.
  for (double& left : effectsLeft_) left -= realSeconds;
  std::erase_if(effectsLeft_, [](double left) { return left <= 0.0; });
}

std::vector<std::string> NullAudio::effectNames() const {
  std::vector<std::string> out;
  for (const PlayedClip& p : history_) {
    if (p.channel == AudioChannel::Effects) out.push_back(p.name);
  }
  return out;
}

}  // namespace engine
