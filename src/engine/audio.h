#pragma once
// Audio: the sound interface. Two channels: music (one clip at a time on a
// reserved mixer channel, usually looping) and effects (one-shot clips that
// may overlap). Clips are registered by name with a synthesizer that the
// backend calls in the format its mixer uses, so the game ships no sound
// files. The headless backend is NullAudio.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioChannel { Music, Effects };

// Makes a clip's samples: interleaved floats in -1..1 with `channels` values
// per frame at `sampleRate` frames per second.
using ClipSynthesizer = std::function<std::vector<float>(int sampleRate, int channels)>;

class Audio {
 public:
  virtual ~Audio() = default;

  // Registers (or replaces) a clip. `lengthSeconds` is the clip's length,
  // known before synthesis so the null backend can time it.
  virtual void registerClip(std::string name, double lengthSeconds, ClipSynthesizer synthesize) = 0;
  virtual bool hasClip(std::string_view name) const = 0;
  // Length of a registered clip in seconds (0 for an unknown one).
  virtual double clipLength(std::string_view name) const = 0;

  // Starts `name` on the music channel from its beginning, replacing what
  // was there. An unknown name logs a warning, stops the music and returns
  // false.
  virtual bool playMusic(std::string_view name, bool loop) = 0;
  // Stops the music; the clip stays the current music (currentMusic()).
  virtual void stopMusic() = 0;
  // Pauses / resumes the music where it is; no effect when nothing plays.
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // Playing: started, not stopped, not paused and (unless looping) not run out.
  virtual bool isMusicPlaying() const = 0;
  virtual bool isMusicPaused() const = 0;
  // Name of the clip last put on the music channel ("" when none).
  virtual std::string currentMusic() const = 0;
  virtual bool isMusicLooping() const = 0;
  // Changes looping of the clip on the music channel without restarting it.
  virtual void setMusicLooping(bool loop) = 0;

  // Plays `name` once on the effects channel at the channel volume times
  // `volumeScale` (0..1). An unknown name logs a warning and returns false.
  virtual bool playEffect(std::string_view name, float volumeScale = 1.0f) = 0;
  // Stops every effect that is playing.
  virtual void stopEffects() = 0;
  // Whether any effect is still sounding.
  virtual bool isEffectPlaying() const = 0;

  // Channel volume, 0..1 (values outside are clamped).
  virtual void setVolume(AudioChannel channel, float volume) = 0;
  virtual float volume(AudioChannel channel) const = 0;

  // Called once per frame with the real time elapsed; backends that play on
  // their own (the mixer) may ignore it.
  virtual void update(double realSeconds) = 0;
};

}  // namespace engine
