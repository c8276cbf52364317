#pragma once
// NullAudio: the headless Audio backend. It plays nothing but keeps the
// channels' state on the real time given to update() (a non-looping clip
// ends after its length) and records the play requests in order, so tests
// can check what would have been heard; a long headless run keeps only the
// most recent ones (kHistoryKept at least), so its memory stays flat. It
// never synthesizes clips.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"

namespace engine {

// One play request as NullAudio saw it.
struct PlayedClip {
  AudioChannel channel;
  std::string name;
  float volume;  // effective volume: channel volume times the scale
  bool loop;
  bool known;  // false when the clip was not registered (nothing played)
};

class NullAudio : public Audio {
 public:
  // The history keeps at least this many of the latest requests and drops
  // the oldest half once it holds twice as many.
  static constexpr std::size_t kHistoryKept = 2048;

  void registerClip(std::string name, double lengthSeconds, ClipSynthesizer synthesize) override;
  bool hasClip(std::string_view name) const override;
  double clipLength(std::string_view name) const override;

  bool playMusic(std::string_view name, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  bool isMusicPaused() const override;
  std::string currentMusic() const override { return music_; }
  bool isMusicLooping() const override { return musicLoop_; }
  void setMusicLooping(bool loop) override { musicLoop_ = loop; }

  bool playEffect(std::string_view name, float volumeScale = 1.0f) override;
  void stopEffects() override;
  bool isEffectPlaying() const override;

  void setVolume(AudioChannel channel, float volume) override;
  float volume(AudioChannel channel) const override;

  void update(double realSeconds) override;

  // The play requests since construction or clearHistory(), in order (the
  // latest kHistoryKept to 2 * kHistoryKept of them in a long run).
  const std::vector<PlayedClip>& history() const { return history_; }
  // Names of the effects requested, in order (unknown ones included).
  std::vector<std::string> effectNames() const;
  void clearHistory() { history_.clear(); }
  // Seconds the music has played since it last started.
  double musicPosition() const { return musicPosition_; }

 private:
  std::map<std::string, double, std::less<>> clips_;  // name -> length
  void remember(PlayedClip played);

  std::vector<PlayedClip> history_;
  std::string music_;
  bool musicStarted_ = false;
  bool musicPaused_ = false;
  bool musicLoop_ = false;
  double musicPosition_ = 0.0;
  std::vector<double> effectsLeft_;  // seconds left of each sounding effect
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace engine
