#pragma once
// OptionsScreen: the framework's generic options screen: music and
// sound-effect switches (the framework's own, kept in the preferences under
// kMusicKey and kSoundFXKey) and the music and effects volumes, which go to
// the game's sound service (it stores them). It lists player 1's keys.
// Back returns to the main menu.

#include <string>

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
class Prefs;
}  // namespace engine

namespace fight {

class OptionsScreen : public GameScreen {
 public:
  static constexpr const char* kMusicKey = "framework_music";
  static constexpr const char* kSoundFXKey = "framework_sound_fx";
  // Volume change of one press of a volume button.
  static constexpr float kVolumeStep = 0.1f;

  static void build(engine::GameObject& root);

  // The stored switches into FightGlobals (the main object calls it at start).
  static void loadSwitches();
  // Player 1's keys as the options screen lists them ("Left A/Left  ..."):
  // a stored remapping ("keys.<action>" = "a,left") where there is one, the
  // framework's default table otherwise.
  static std::string keyBindingsText(const engine::Prefs& prefs);

  void SetMusic(bool on);
  void SetSoundFX(bool on);
  void ToggleMusic();
  void ToggleSoundFX();
  void ChangeMusicVolume(float delta);
  void ChangeSoundVolume(float delta);
  void GoBack();

  void OnShow() override;

 private:
  void refresh();
};

}  // namespace fight
