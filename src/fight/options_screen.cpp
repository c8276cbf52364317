/*
 * Builds the options menu and applies its music, effect and volume settings. The static build lays
 * out the widgets and binds the buttons to methods of the OptionsScreen component it adds. Those
 * methods change the preferences, the shared audio switches or the sound port, then call refresh
 * to redraw the texts. loadSwitches needs no screen and can restore the stored switches at
 * startup.
 */
#include "fight/options_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "fight/fight_globals.h"
#include "fight/screen_flow.h"
#include "fight/screen_widgets.h"
#include "fight/sound_port.h"

namespace fight {
namespace {

FightGlobals& globals() { return FightGlobals::getInstance(); }

// Rounds to the nearest whole percent: 0.456 becomes 45.6 and shows as "46%", where a plain cast
// would give 45.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

}  // namespace

void OptionsScreen::loadSwitches() {
  engine::Prefs& prefs = engine::App::current().prefs();
  FrameworkAudio& audio = globals().audio;
  // The 1 is the value used when nothing is stored, so both switches start as on; a stored number
  // other than 0 also means on.
  audio.musicEnabled = prefs.getInt(kMusicKey, 1) != 0;
  audio.soundFXEnabled = prefs.getInt(kSoundFXKey, 1) != 0;
}

void OptionsScreen::build(engine::GameObject& root) {
  const LanguageOptions& t = globals().config.selectedLanguage;
  addBackdrop(root);
  addTitle(root, t.options);
  OptionsScreen& screen = root.addComponent<OptionsScreen>();
  // The callbacks hold a handle and test it on each click, so a button that outlives the screen
  // does nothing instead of using a dead pointer.
  engine::Handle<OptionsScreen> self(&screen);
  auto call = [self](void (OptionsScreen::*op)()) {
    return [self, op] {
      if (OptionsScreen* s = self.get()) (s->*op)();
    };
  };
  auto volume = [self](void (OptionsScreen::*op)(float), float delta) {
    return [self, op, delta] {
      if (OptionsScreen* s = self.get()) (s->*op)(delta);
    };
  };
  // The button names double as lookup keys for refresh, so a rename must be made in both places.
  // The on or off state is missing from the label until refresh adds it.
  addButton(root, "MusicToggle", t.music, {640.0f, 220.0f}, call(&OptionsScreen::ToggleMusic), {420.0f, 64.0f});
  addButton(root, "SoundToggle", t.soundEffects, {640.0f, 300.0f}, call(&OptionsScreen::ToggleSoundFX),
            {420.0f, 64.0f});
  // The caption starts empty and gets its text and percentage when OnShow calls refresh.
  addCaption(root, "MusicVolume", "", {640.0f, 400.0f});
  addButton(root, "MusicVolumeDown", "-", {420.0f, 400.0f}, volume(&OptionsScreen::ChangeMusicVolume, -kVolumeStep),
            {64.0f, 64.0f});
  addButton(root, "MusicVolumeUp", "+", {860.0f, 400.0f}, volume(&OptionsScreen::ChangeMusicVolume, kVolumeStep),
            {64.0f, 64.0f});
  addCaption(root, "SoundVolume", "", {640.0f, 480.0f});
  addButton(root, "SoundVolumeDown", "-", {420.0f, 480.0f}, volume(&OptionsScreen::ChangeSoundVolume, -kVolumeStep),
            {64.0f, 64.0f});
  addButton(root, "SoundVolumeUp", "+", {860.0f, 480.0f}, volume(&OptionsScreen::ChangeSoundVolume, kVolumeStep),
            {64.0f, 64.0f});
  addButton(root, "BackButton", t.back, {640.0f, 620.0f}, call(&OptionsScreen::GoBack));
}

void OptionsScreen::OnShow() { refresh(); }

void OptionsScreen::SetMusic(bool on) {
  app().prefs().setInt(kMusicKey, on ? 1 : 0);
  if (SoundPort* sound = globals().sound) {
    sound->SetMusic(on);  // sets the framework's switch and starts or stops the music
  }
  // Set here as well, so the switch also changes when no sound port is installed.
  globals().audio.musicEnabled = on;
  refresh();
}

void OptionsScreen::SetSoundFX(bool on) {
  app().prefs().setInt(kSoundFXKey, on ? 1 : 0);
  // The port needs no call, because it consults this switch when an effect is to be played.
  globals().audio.soundFXEnabled = on;
  refresh();
}

void OptionsScreen::ToggleMusic() { SetMusic(!globals().audio.musicEnabled); }
void OptionsScreen::ToggleSoundFX() { SetSoundFX(!globals().audio.soundFXEnabled); }

void OptionsScreen::ChangeMusicVolume(float delta) {
  // Clamping keeps the volume within 0 to 1: at 0.95 a delta of 0.1 ends at 1.0, not 1.05.
  if (SoundPort* sound = globals().sound) sound->setBgVolume(std::clamp(sound->bgVolume() + delta, 0.0f, 1.0f));
  refresh();
}

void OptionsScreen::ChangeSoundVolume(float delta) {
  if (SoundPort* sound = globals().sound) {
    sound->setSoundVolume(std::clamp(sound->soundVolume() + delta, 0.0f, 1.0f));
  }
  refresh();
}

void OptionsScreen::GoBack() {
  if (ScreenFlow* flow = globals().screenFlow) flow->StartMainMenuScreen();
}

// Redraws the four changing texts from the current state. Widgets are found by name below the
// root, and one that is missing or lacks the expected component is skipped.
void OptionsScreen::refresh() {
  const LanguageOptions& t = globals().config.selectedLanguage;
  const FrameworkAudio& audio = globals().audio;
  engine::GameObject& root = gameObject();
  auto setButton = [&root](const char* name, const std::string& text) {
    if (engine::GameObject* o = root.findDescendant(name)) {
      if (auto* b = o->getComponent<engine::UiButton>()) b->setLabel(text, 28.0f);
    }
  };
  setButton("MusicToggle", t.music + ": " + (audio.musicEnabled ? t.on : t.off));
  setButton("SoundToggle", t.soundEffects + ": " + (audio.soundFXEnabled ? t.on : t.off));
  SoundPort* sound = globals().sound;
  auto setLabel = [&root](const char* name, const std::string& text) {
    if (engine::GameObject* o = root.findDescendant(name)) {
      if (auto* l = o->getComponent<engine::UiLabel>()) l->setText(text);
    }
  };
  // Without a sound port the volume is shown as 100%.
  setLabel("MusicVolume", t.musicVolume + " " + percent(sound ? sound->bgVolume() : 1.0f));
  setLabel("SoundVolume", t.soundVolume + " " + percent(sound ? sound->soundVolume() : 1.0f));
}

}  // namespace fight
