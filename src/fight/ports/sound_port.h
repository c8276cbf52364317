#pragma once
// SoundPort: the game's sound service as the framework reaches it. The
// framework's screens, HUD and fighters send all their music and effects
// through it; the music and sound-effect switches and the effects volume it
// consults are the framework's (FightState::audio).

#include <string>
#include <vector>

namespace fight {

class SoundPort {
 public:
  virtual ~SoundPort() = default;

  // One effect at the framework's effects volume; silent while the
  // framework's sound-effects switch is off or the clip is unknown.
  virtual void PlaySound(const std::string& soundFX) = 0;
  virtual void PlaySound(const std::string& soundFX, float volume) = 0;
  // One clip picked at random from the list (nothing for an empty list).
  virtual void PlaySound(const std::vector<std::string>& sounds) = 0;
  // Puts `music` on the music channel and plays it while the music switch is
  // on; the music already playing is not restarted. Empty: nothing.
  virtual void PlayMusic(const std::string& music) = 0;
  // Sets the framework's music switch and starts or stops the music to match.
  virtual void SetMusic(bool on) = 0;
  // Volumes of the two channels (0..1), stored by the game.
  virtual void setBgVolume(float volume) = 0;
  virtual void setSoundVolume(float volume) = 0;
  virtual float bgVolume() const = 0;
  virtual float soundVolume() const = 0;
};

}  // namespace fight
