/*
 * Builds the options screen's widgets and carries out their presses. Button presses reach the
 * screen through a handle, change a preference, a global switch or the sound service, and then
 * refresh rewrites the captions from the resulting state. The two on/off switches live twice, in
 * the preferences and in the global audio record, and the setters write both. The volumes are not
 * kept here: they are read back from the sound service. build and refresh share the widget names,
 * so a name changed in one must change in the other.
 */
#include "fight/screens/options_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/key.h"
#include "fight/sim/input_command.h"
#include "fight/session/keyboard_input_controller.h"
#include "fight/records/fight_globals.h"
#include "fight/ports/screen_flow.h"
#include "fight/screens/screen_widgets.h"
#include "fight/ports/sound_port.h"
#include "fight/records/texts.h"

namespace fight {
namespace {


// "left" -> "Left", "a" -> "A".
std::string keyLabel(std::string_view name) {
  std::string label(name);
  // toupper is undefined for negative values, which a plain char can hold, hence the unsigned char
  // cast.
  if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return label;
}

// One line of the key list. A direction has x or y set and no buttons, an attack has one button
// bit and x = y = 0, so a default binding can be matched by comparing all three.
struct ActionRow {
  const char* prefsName;  // as stored under "keys.<name>"
  const char* caption;
  int x;
  int y;
  std::uint8_t buttons;
};

// The order here is the order on the screen.
const ActionRow kActions[] = {
    {"left", "controls.action.left", -1, 0, 0},
    {"right", "controls.action.right", 1, 0, 0},
    {"up", "controls.action.up", 0, 1, 0},
    {"down", "controls.action.down", 0, -1, 0},
    {"lp", "controls.short.lp", 0, 0, buttonBit(Button::LightPunch)},
    {"hp", "controls.short.hp", 0, 0, buttonBit(Button::HeavyPunch)},
    {"lk", "controls.short.lk", 0, 0, buttonBit(Button::LightKick)},
    {"hk", "controls.short.hk", 0, 0, buttonBit(Button::HeavyKick)},
    {"special", "controls.action.special", 0, 0, buttonBit(Button::Special)},
};

}  // namespace

void OptionsScreen::loadSwitches() {
  engine::Prefs& prefs = engine::App::current().prefs();
  FrameworkAudio& audio = globals().audio;
  // A preference never stored reads as 1, so both switches start on.
  audio.musicEnabled = prefs.getInt(kMusicKey, 1) != 0;
  audio.soundFXEnabled = prefs.getInt(kSoundFXKey, 1) != 0;
}

void OptionsScreen::build(engine::GameObject& root) {
  const LanguageOptions& t = globals().config.selectedLanguage;
  addBackdrop(root);
  addTitle(root, t.options);
  OptionsScreen& screen = root.addComponent<OptionsScreen>();
  // The button actions hold a handle instead of a pointer and check it at each press; when it
  // yields no screen the press does nothing.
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
  addButton(root, "MusicToggle", t.music, {640.0f, 220.0f}, call(&OptionsScreen::ToggleMusic), {420.0f, 64.0f});
  addButton(root, "SoundToggle", t.soundEffects, {640.0f, 300.0f}, call(&OptionsScreen::ToggleSoundFX),
            {420.0f, 64.0f});
  // Both volume captions start empty and the toggles without on or off; refresh completes them
  // when the screen is shown.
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
  // The key list is composed once here; refresh does not touch it.
  addCaption(root, "KeyBindings", keyBindingsText(engine::App::current().prefs()), {640.0f, 552.0f}, 20.0f);
  addButton(root, "BackButton", t.back, {640.0f, 620.0f}, call(&OptionsScreen::GoBack));
}

std::string OptionsScreen::keyBindingsText(const engine::Prefs& prefs) {
  std::string text;
  for (const ActionRow& row : kActions) {
    std::string keys;
    const std::string stored = prefs.getString(std::string("keys.") + row.prefsName, "");
    if (!stored.empty()) {
      std::size_t from = 0;
      // For "a,left" the pieces are 0 to 1 and 2 to 6, giving "A/Left"; then from is 7 and the
      // loop ends. Without the min, a missing comma would give npos, and npos + 1 wraps to 0.
      // Empty pieces, as in "a,,left", are skipped.
      while (from <= stored.size()) {
        const std::size_t comma = std::min(stored.find(',', from), stored.size());
        if (comma > from) keys += (keys.empty() ? "" : "/") + keyLabel(stored.substr(from, comma - from));
        from = comma + 1;
      }
    } else {
      for (const KeyBinding& b : KeyboardInputController::bindings(1))
        if (b.x == row.x && b.y == row.y && b.buttons == row.buttons)
          keys += (keys.empty() ? "" : "/") + keyLabel(engine::keyName(b.key));
    }
    // The local string hides the lookup function of the same name, so the call needs its
    // namespace.
    text += (text.empty() ? "" : "   ") + fight::text(row.caption) + " " + keys;
  }
  return text;
}

void OptionsScreen::OnShow() { refresh(); }

void OptionsScreen::SetMusic(bool on) {
  app().prefs().setInt(kMusicKey, on ? 1 : 0);
  if (SoundPort* sound = globals().sound) {
    sound->SetMusic(on);  // sets the framework's switch and starts or stops the music
  }
  // Set here too, so the switch also changes when there is no sound service.
  globals().audio.musicEnabled = on;
  refresh();
}

void OptionsScreen::SetSoundFX(bool on) {
  app().prefs().setInt(kSoundFXKey, on ? 1 : 0);
  globals().audio.soundFXEnabled = on;
  refresh();
}

void OptionsScreen::ToggleMusic() { SetMusic(!globals().audio.musicEnabled); }
void OptionsScreen::ToggleSoundFX() { SetSoundFX(!globals().audio.soundFXEnabled); }

void OptionsScreen::ChangeMusicVolume(float delta) {
  // Clamping keeps repeated presses within 0 to 1: 0.95 plus a step of 0.1 gives 1.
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

void OptionsScreen::refresh() {
  const LanguageOptions& t = globals().config.selectedLanguage;
  const FrameworkAudio& audio = globals().audio;
  engine::GameObject& root = gameObject();
  auto setButton = [&root](const char* name, const std::string& text) {
    // A widget that is not found, or lacks the expected component, is skipped.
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
  // With no sound service the volume reads as full, 100 percent.
  setLabel("MusicVolume", t.musicVolume + " " + format::percent(sound ? sound->bgVolume() : 1.0f));
  setLabel("SoundVolume", t.soundVolume + " " + format::percent(sound ? sound->soundVolume() : 1.0f));
}

}  // namespace fight
