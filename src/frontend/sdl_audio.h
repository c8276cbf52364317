#pragma once
// SdlAudio: engine::Audio on an SDL audio device. The device's callback
// runs the AudioMixer (one music voice, effect voices that may overlap,
// headroom and a peak limiter), in floats that SDL converts to what the
// device takes. Clips are synthesized when registered, in the device's
// rate and channel count; a voice holds its clip's samples, so replacing a
// clip never pulls a buffer from under a sound that plays. Every call from
// the game takes the device's lock. create() returns nullptr when there is
// no audio device, so the caller can fall back to the null backend.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "frontend/audio_mixer.h"
#include "frontend/sdl_system.h"

namespace frontend {

class SdlAudio : public engine::Audio {
 public:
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
  void update(double /*realSeconds*/) override {}

  int sampleRate() const { return mixer_ ? mixer_->sampleRate() : 0; }
  int channelCount() const { return mixer_ ? mixer_->channels() : 0; }

 private:
  struct Clip {
    AudioMixer::Samples samples;
    double length = 0;
  };
  // Holds the device's lock for one call from the game.
  class Lock {
   public:
    explicit Lock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Lock() { SDL_UnlockAudioDevice(device_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    SDL_AudioDeviceID device_;
  };

  SdlAudio() = default;
  static void callback(void* self, Uint8* stream, int bytes);
  const Clip* find(std::string_view name) const;

  std::unique_ptr<SdlSystem> system_;
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<AudioMixer> mixer_;
  std::map<std::string, Clip, std::less<>> clips_;
  std::string music_;
  bool started_ = false;
  bool paused_ = false;
  bool loop_ = false;
};

}  // namespace frontend
