#pragma once
// SdlAudio: engine::Audio on SDL2_mixer. Channel 0 is reserved for the
// music (one clip, usually looping); effects take any other free channel
// and may overlap. Clips are synthesized when registered, in the sample
// rate and channel count the mixer reports, converted to its sample format,
// and their buffers live as long as the clip may play (a replaced clip is
// halted before its buffer goes). create() returns nullptr when there is no
// audio device, so the caller can fall back to the null backend.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "frontend/sdl_system.h"

namespace frontend {

class SdlAudio : public engine::Audio {
 public:
  static constexpr int kMusicChannel = 0;
  static constexpr int kChannels = 24;

  static std::unique_ptr<SdlAudio> create();
  ~SdlAudio() override;

  void registerClip(std::string name, double lengthSeconds, engine::ClipSynthesizer synthesize) override;
  bool hasClip(std::string_view name) const override;
  double clipLength(std::string_view name) const override;

  bool playMusic(std::string_view name, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  bool isMusicPaused() const override { return paused_; }
  std::string currentMusic() const override { return music_; }
  bool isMusicLooping() const override { return loop_; }
  void setMusicLooping(bool loop) override;

  bool playEffect(std::string_view name, float volumeScale = 1.0f) override;
  void stopEffects() override;
  bool isEffectPlaying() const override;

  void setVolume(engine::AudioChannel channel, float volume) override;
  float volume(engine::AudioChannel channel) const override;
  void update(double realSeconds) override;

  int sampleRate() const { return rate_; }
  int channelCount() const { return channels_; }

  // Floats in -1..1 as bytes of the mixer's sample format.
  static std::vector<std::uint8_t> convert(const std::vector<float>& samples, SDL_AudioFormat format);

 private:
  struct Clip {
    std::vector<std::uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
    double length = 0;
  };

  SdlAudio() = default;
  void haltChunk(Mix_Chunk* chunk);
  Uint32 elapsedMusicMs() const;

  std::unique_ptr<SdlSystem> system_;
  int rate_ = 44100;
  int channels_ = 2;
  SDL_AudioFormat format_ = AUDIO_S16SYS;
  std::map<std::string, Clip, std::less<>> clips_;
  std::string music_;
  bool started_ = false;
  bool paused_ = false;
  bool loop_ = false;
  Uint32 musicStartMs_ = 0;
  Uint32 pausedAtMs_ = 0;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::vector<float> effectScale_ = std::vector<float>(kChannels, 1.0f);
};

}  // namespace frontend
