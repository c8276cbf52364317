#pragma once
// SettingsScreen: the game's options screen, the main menu's Options: the
// framework's music and effects switches, the two volumes as sliders
// ("MusicVolumeSlider", "SoundVolumeSlider": Left / Right move them a tenth),
// and the game's own
// choices, each stored at once and applied at once: the display
// ("DisplayButton": the window sizes, then fullscreen), the language
// ("LanguageButton": every file in lang/ by its own name), whether the
// on-screen touch controls may show ("TouchControlsButton") and the way to
// the ControlsScreen ("ControlsButton"). "BackButton" returns to the main
// menu.

#include "fight/screens/options_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class SettingsScreen : public fight::OptionsScreen {
 public:
  static void build(engine::GameObject& root);
  // The menu change back to this screen (from the controls screen).
  static void Start();

  void CycleDisplay();
  void CycleLanguage();
  void ToggleTouchControls();
  void OpenControls();

  void OnShow() override;

 protected:
  // The display mode follows a change made elsewhere (F11).
  void update() override;

 private:
  void showChoices();
  unsigned displayChanges_ = 0;
};

}  // namespace velkan
