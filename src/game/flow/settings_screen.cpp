/*
 * Builds the options menu as a tree of named widgets and keeps their captions and slider positions
 * in step with the stored choices. build() leaves a caption empty where the text depends on a
 * choice; showChoices() later finds those widgets by name and fills them in, so a name has to
 * match in both places. A press reaches the screen through a handle, and the display, language and
 * touch actions store the new choice before they redraw. Display changes made elsewhere are
 * noticed by comparing a change counter in update().
 */
#include "game/flow/settings_screen.h"

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_slider.h"
#include "fight/ports/sound_port.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "fight/records/fight_globals.h"
#include "fight/screens/screen_widgets.h"
#include "fight/session/touch_controls_bridge.h"
#include "game/config/display_settings.h"
#include "game/config/language_choice.h"
#include "game/flow/controls_screen.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

// Centres of the two columns. A slider 400 wide spans 200 to 600 in the left one and 680 to 1080
// in the right.
constexpr float kLeft = 400.0f;
constexpr float kRight = 880.0f;
constexpr engine::Vec2 kWide{440.0f, 64.0f};
constexpr engine::Vec2 kSliderSize{400.0f, 36.0f};

// Does nothing when the name is not found or the object has no button, so a renamed widget keeps
// its old caption without an error.
void setButtonText(engine::GameObject& root, const char* name, const std::string& text) {
  if (engine::GameObject* o = root.findDescendant(name)) {
    if (auto* b = o->getComponent<engine::UiButton>()) b->setLabel(text, 26.0f);
  }
}

engine::UiSlider& addSlider(engine::GameObject& root, const char* name, engine::Vec2 center) {
  engine::GameObject& child = root.createChild(name);
  // The position handed over is the centre less half the size: centre {400, 300} gives {200, 282}.
  engine::RectTransform::of(child).place({0.0f, 0.0f}, kSliderSize, center - kSliderSize * 0.5f);
  return child.addComponent<engine::UiSlider>(1.0f).setColors({60, 64, 92, 255}, {250, 206, 84, 255},
                                                              engine::colors::kWhite);
}

void setSlider(engine::GameObject& root, const char* name, float value) {
  if (engine::GameObject* o = root.findDescendant(name)) {
    if (auto* slider = o->getComponent<engine::UiSlider>()) slider->setValue(value, false);
  }
}

}  // namespace

void SettingsScreen::build(engine::GameObject& root) {
  const fight::LanguageOptions& t = fight::FightGlobals::getInstance().config.selectedLanguage;
  fight::addBackdrop(root);
  fight::addTitle(root, t.options);
  SettingsScreen& screen = root.addComponent<SettingsScreen>();
  engine::Handle<SettingsScreen> self(&screen);
  // Wraps a method of this class or its base as a button action. The handle is looked up at press
  // time, so a press that arrives after the screen is destroyed does nothing.
  auto call = [self](auto op) {
    return [self, op] {
      if (SettingsScreen* s = self.get()) (s->*op)();
    };
  };
  // The slider reports an absolute value while the framework's volume methods are given a change,
  // so the current volume is subtracted: at 0.5, a slider moved to 0.7 passes 0.2. Without a sound
  // port the move is ignored.
  auto volume = [self](void (fight::OptionsScreen::*op)(float), bool music) {
    return [self, op, music](float value) {
      SettingsScreen* s = self.get();
      fight::SoundPort* sound = fight::FightGlobals::getInstance().sound;
      if (s && sound) (s->*op)(value - (music ? sound->bgVolume() : sound->soundVolume()));
    };
  };
  fight::addButton(root, "MusicToggle", t.music, {kLeft, 180.0f}, call(&OptionsScreen::ToggleMusic), kWide);
  fight::addButton(root, "SoundToggle", t.soundEffects, {kRight, 180.0f}, call(&OptionsScreen::ToggleSoundFX), kWide);
  fight::addCaption(root, "MusicVolume", "", {kLeft, 255.0f}, 24.0f);
  fight::addCaption(root, "SoundVolume", "", {kRight, 255.0f}, 24.0f);
  addSlider(root, "MusicVolumeSlider", {kLeft, 300.0f})
      .onValueChanged.add(volume(&OptionsScreen::ChangeMusicVolume, true));
  addSlider(root, "SoundVolumeSlider", {kRight, 300.0f})
      .onValueChanged.add(volume(&OptionsScreen::ChangeSoundVolume, false));
  // Captions left empty here are filled by showChoices().
  fight::addButton(root, "DisplayButton", "", {kLeft, 390.0f}, call(&SettingsScreen::CycleDisplay), kWide);
  fight::addButton(root, "LanguageButton", "", {kRight, 390.0f}, call(&SettingsScreen::CycleLanguage), kWide);
  fight::addButton(root, "TouchControlsButton", "", {kLeft, 480.0f}, call(&SettingsScreen::ToggleTouchControls), kWide);
  fight::addButton(root, "ControlsButton", fight::text("options.controls"), {kRight, 480.0f}, call(&SettingsScreen::OpenControls), kWide);
  fight::addButton(root, "BackButton", t.back, {130.0f, 660.0f}, call(&OptionsScreen::GoBack), {200.0f, 60.0f});
}

void SettingsScreen::Start() {
  ScreenSwitcher::StartScreen(ScreenSwitcher::gui().optionsScreen, ScreenSwitcher::gui().screenFadeDuration);
}

// CycleLanguage() calls this too, to redraw the base class's part along with the choices.
void SettingsScreen::OnShow() {
  OptionsScreen::OnShow();
  showChoices();
}

void SettingsScreen::update() {
  // Tests for a difference, not for a larger count, so several changes between two updates cost
  // one redraw and a counter that wraps still works.
  if (displayChanges_ != DisplaySettings::changeCount()) showChoices();
}

void SettingsScreen::showChoices() {
  // Recording the count here means a change made by CycleDisplay() is already accounted for, and
  // the next update() does not draw it again.
  displayChanges_ = DisplaySettings::changeCount();
  engine::GameObject& root = gameObject();
  engine::Prefs& prefs = app().prefs();
  const WindowMode mode = DisplaySettings::load(prefs);
  // Two texts are nested: the window text takes width and height first, and its result then
  // replaces %mode% in the button's caption.
  const std::string shown = mode.fullscreen ? fight::text("options.fullscreen")
                                            : fight::text("options.window", {{"%width%", fight::format::count(mode.width)},
                                                                             {"%height%", fight::format::count(mode.height)}});
  setButtonText(root, "DisplayButton", fight::text("options.display", {{"%mode%", shown}}));
  const std::string file = LanguageChoice::stored(prefs);
  // The stored file name stands in when none of the offered languages matches it.
  std::string name = file;
  for (const auto& offer : LanguageChoice::offered(app().assetsDir() / "lang")) {
    if (offer.file == file) name = offer.name;
  }
  setButtonText(root, "LanguageButton", fight::text("options.language", {{"%language%", name}}));
  // Nothing stored counts as shown. ToggleTouchControls() reads with the same default of 1; if the
  // two differed, the first press would not match the caption.
  const bool touch = prefs.getInt(fight::TouchControlsBridge::kShowPref, 1) != 0;
  setButtonText(root, "TouchControlsButton", fight::text(touch ? "options.touchShown" : "options.touchHidden"));
  setButtonText(root, "ControlsButton", fight::text("options.controls"));
  // Without a sound port the sliders stay where they are.
  if (fight::SoundPort* sound = fight::FightGlobals::getInstance().sound) {
    setSlider(root, "MusicVolumeSlider", sound->bgVolume());
    setSlider(root, "SoundVolumeSlider", sound->soundVolume());
  }
}

void SettingsScreen::CycleDisplay() {
  engine::Prefs& prefs = app().prefs();
  DisplaySettings::change(prefs, DisplaySettings::next(DisplaySettings::load(prefs)));
  showChoices();
}

void SettingsScreen::CycleLanguage() {
  engine::Prefs& prefs = app().prefs();
  const std::filesystem::path dir = app().assetsDir() / "lang";
  const auto offers = LanguageChoice::offered(dir);
  // Advances even when choose() refuses a file, so the following try goes on from the refused one
  // instead of picking it again. With no languages offered the loop does not run and the stored
  // choice stays.
  std::string file = LanguageChoice::stored(prefs);
  // An unreadable file is skipped; after a full round nothing changes.
  for (std::size_t tries = 0; tries < offers.size(); ++tries) {
    file = LanguageChoice::next(offers, file);
    if (LanguageChoice::choose(prefs, dir, file)) break;
  }
  // The screen's own captions are the framework's texts: shown again.
  const fight::LanguageOptions& t = fight::FightGlobals::getInstance().config.selectedLanguage;
  // The title is a label, not a button, so setButtonText() cannot reach it.
  if (engine::GameObject* title = gameObject().findDescendant("Title")) {
    if (auto* label = title->getComponent<engine::UiLabel>()) label->setText(t.options);
  }
  setButtonText(gameObject(), "BackButton", t.back);
  // OnShow() rather than showChoices(), because the base class's captions have to change language
  // as well.
  OnShow();
}

void SettingsScreen::ToggleTouchControls() {
  engine::Prefs& prefs = app().prefs();
  const char* key = fight::TouchControlsBridge::kShowPref;
  // With nothing stored the setting reads as 1, so the first press writes 0 and hides the
  // controls.
  prefs.setInt(key, prefs.getInt(key, 1) != 0 ? 0 : 1);
  showChoices();
}

void SettingsScreen::OpenControls() { ControlsScreen::Start(); }

}  // namespace velkan
