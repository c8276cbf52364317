// The settings and controls screens played with the keyboard and a pad
// alone, through the key script the headless game reads: their focus
// order, remapping a key and a pad button (stored at once, under its exact
// entry), a refused conflict with its reason, Escape while waiting, reset,
// and the settings' display, language and touch-control choices stored and
// applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/key_script.h"
#include "engine/prefs.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "engine/ui/ui_navigator.h"
#include "fight/records/fight_globals.h"
#include "game/config/display_settings.h"
#include "game/flow/controls_screen.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

class ControlsScreenTest : public testing::UiFixture {
 protected:
  // Presses the keys, a quarter second apart, then lets `settle` seconds run.
  void press(const std::vector<std::string>& keys, double settle = 0.3) {
    std::string text;
    std::uint64_t frame = app->frameCount() + 1;
    for (const std::string& k : keys) {
      text += std::to_string(frame) + " " + k + "\n";
      frame += 15;
    }
    std::string error;
    auto script = engine::KeyScript::parse(text, error);
    ASSERT_TRUE(script) << error;
    engine::GameObject& holder = app->createObject("Keys");
    auto& player = holder.addComponent<engine::KeyScriptPlayer>(*script);
    ASSERT_TRUE(app->runUntil([&] { return player.finished(); }, 2000));
    holder.destroy();
    runSeconds(settle);
  }
  engine::UiNavigator& navigator() { return engine::UiInputDispatcher::find(*app)->navigator(); }
  std::string focused() {
    engine::UiElement* e = navigator().focused();
    return e ? e->gameObject().name() : "";
  }
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (engine::UiElement* e : navigator().focusables()) names.push_back(e->gameObject().name());
    return names;
  }
  std::string stored(const char* key) { return app->prefs().getString(key); }
  std::string label(const std::string& button) { return textIn(button, "Label"); }
  // Main menu -> Options -> Controls, with keys only.
  void openControls() {
    press({"Down", "Down", "Down", "Return"}, 2.2);
    ASSERT_EQ(screenName(), "OptionsScreen");
    press({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    ASSERT_EQ(focused(), "ControlsButton");
    press({"Return"}, 2.2);
    ASSERT_EQ(screenName(), "ControlsScreen");
  }
  ControlsScreen& controls() { return *screen<ControlsScreen>(); }
};

TEST_F(ControlsScreenTest, SettingsAndControlsAreWalkedInLayoutOrder) {
  press({"Down", "Down", "Down", "Return"}, 2.2);
  ASSERT_EQ(screenName(), "OptionsScreen");
  EXPECT_EQ(order(), (std::vector<std::string>{"MusicToggle", "SoundToggle", "MusicVolumeSlider", "SoundVolumeSlider",
                                               "DisplayButton", "LanguageButton", "TouchControlsButton",
                                               "ControlsButton", "BackButton"}));
  EXPECT_EQ(focused(), "MusicToggle");
  press({"Down", "Down"});
  EXPECT_EQ(focused(), "DisplayButton");
  press({"Right", "Down"});
  EXPECT_EQ(focused(), "ControlsButton");
  press({"Return"}, 2.2);
  ASSERT_EQ(screenName(), "ControlsScreen");
  EXPECT_EQ(order(), (std::vector<std::string>{"PlayerTab", "DeviceTab", "Bind_left", "Bind_lp", "Bind_right",
                                               "Bind_hp", "Bind_up", "Bind_lk", "Bind_down", "Bind_hk", "Bind_special",
                                               "BackButton", "ResetButton"}));
  EXPECT_EQ(focused(), "PlayerTab");
  press({"Down", "Right", "Down", "Down"});
  EXPECT_EQ(focused(), "Bind_lk");
  // Escape goes back a screen at a time: settings, then the main menu.
  press({"Escape"}, 2.2);
  EXPECT_EQ(screenName(), "OptionsScreen");
  press({"Backspace"}, 2.2);
  EXPECT_EQ(screenName(), "MainMenuScreen");
}

TEST_F(ControlsScreenTest, AKeyIsRemappedStoredAndAConflictIsRefusedWithItsReason) {
  openControls();
  press({"Tab", "Tab", "Tab"});
  ASSERT_EQ(focused(), "Bind_lp");
  press({"Return"});
  EXPECT_TRUE(controls().waiting());
  EXPECT_EQ(label("Bind_lp"), "Light Punch:   ...");
  // Taken while waiting, a key is never also a menu move: the focus stays.
  press({"Q"});
  EXPECT_FALSE(controls().waiting());
  EXPECT_EQ(focused(), "Bind_lp");
  EXPECT_EQ(stored("keys.lp"), "q");
  EXPECT_EQ(text("Feedback"), "Player 1's Light Punch is Q.");
  EXPECT_EQ(label("Bind_lp"), "Light Punch:   Q");

  struct Case {
    std::string key;
    std::string feedback;
    std::string storedLp;
  };
  const Case cases[] = {
      {"Down", "Refused: Down is already player 1's Crouch.", "q"},
      {"T", "Refused: T is already player 2's Jump.", "q"},
      {"Return", "Refused: Return is kept for the menus and the pause.", "q"},
      {"Escape", "Nothing changed.", "q"},
      {"Z", "Player 1's Light Punch is Z.", "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    press({"Return", c.key});
    EXPECT_FALSE(controls().waiting());
    EXPECT_EQ(text("Feedback"), c.feedback);
    EXPECT_EQ(stored("keys.lp"), c.storedLp);
    EXPECT_EQ(screenName(), "ControlsScreen") << "a key taken while waiting never works the menu";
    EXPECT_EQ(focused(), "Bind_lp");
  }
  // A touch screen has no Escape: a tap anywhere stops waiting.
  ASSERT_TRUE(tap("Bind_hp"));
  runSeconds(0.1);
  ASSERT_TRUE(controls().waiting());
  app->input().pointerDown(3, {640.0f, 40.0f});
  app->input().pointerUp(3, {640.0f, 40.0f});
  runSeconds(0.1);
  EXPECT_FALSE(controls().waiting());
  EXPECT_EQ(text("Feedback"), "Nothing changed.");
  EXPECT_EQ(stored("keys.hp"), "i,x");
}

TEST_F(ControlsScreenTest, PlayerTwosPadIsRemappedAndResetBringsItsDefaultsBack) {
  openControls();
  press({"Return", "Right", "Return"});  // Player 2, then the pad
  EXPECT_EQ(controls().shownPlayer(), 2);
  EXPECT_EQ(controls().shownDevice(), ControlDevice::Pad);
  EXPECT_EQ(label("Bind_special"), "Special:   Pad LB / Pad RB");
  press({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
  ASSERT_EQ(focused(), "Bind_hk");
  // A pad button on the keyboard's A: the pad's own A confirms the button.
  press({"Pad A", "Pad LT"});
  EXPECT_EQ(stored("pad2.hk"), "lt");
  EXPECT_EQ(stored("pad.hk"), "b") << "player 1's pad is untouched";
  EXPECT_EQ(text("Feedback"), "Player 2's Heavy Kick is Pad LT.");
  press({"Pad A", "Pad Y"});
  EXPECT_EQ(text("Feedback"), "Refused: Pad Y is already player 2's Heavy Punch.");
  press({"Pad A", "Pad Start"});
  EXPECT_EQ(text("Feedback"), "Nothing changed.");
  EXPECT_EQ(stored("pad2.hk"), "lt");

  press({"Down", "Down"});
  ASSERT_EQ(focused(), "ResetButton");
  press({"Return"});
  EXPECT_EQ(stored("pad2.hk"), "b");
  EXPECT_EQ(text("Feedback"), "Player 2's pad buttons are back to their defaults.");
  // The stored table is what the next fight reads.
  EXPECT_EQ(ControlBindings::load(app->prefs()), ControlBindings::defaults());
}

TEST_F(ControlsScreenTest, SettingsChoicesAreStoredAndAppliedAtOnce) {
  press({"Down", "Down", "Down", "Return"}, 2.2);
  ASSERT_EQ(screenName(), "OptionsScreen");
  EXPECT_EQ(label("DisplayButton"), "Display: Window 1280x720");
  EXPECT_EQ(label("LanguageButton"), "Language: English");
  EXPECT_EQ(label("TouchControlsButton"), "Touch controls: shown");
  // The music slider, two tenths down: stored by the sound service.
  press({"Down", "Left", "Left"});
  EXPECT_EQ(focused(), "MusicVolumeSlider");
  EXPECT_NEAR(app->prefs().getFloat("music_vol", -1.0f), 0.8f, 1e-4f);
  EXPECT_EQ(text("MusicVolume"), "Music Volume 80%");
  std::vector<WindowMode> applied;
  DisplaySettings::setApplier([&applied](const WindowMode& mode) { applied.push_back(mode); });
  press({"Down", "Return", "Return", "Return"});
  EXPECT_EQ(label("DisplayButton"), "Display: Fullscreen");
  EXPECT_EQ(app->prefs().getInt(DisplaySettings::kFullscreenPref, -1), 1);
  EXPECT_EQ(stored(DisplaySettings::kWindowSizePref), "1920x1080");
  EXPECT_EQ(applied, (std::vector<WindowMode>{{false, 1600, 900}, {false, 1920, 1080}, {true, 1920, 1080}}));
  DisplaySettings::setApplier({});
  // F11 while the screen is up: the button follows.
  DisplaySettings::toggleFullscreen(app->prefs());
  runSeconds(0.05);
  EXPECT_EQ(label("DisplayButton"), "Display: Window 1920x1080");
  DisplaySettings::toggleFullscreen(app->prefs());
  runSeconds(0.05);
  EXPECT_EQ(label("DisplayButton"), "Display: Fullscreen");

  press({"Right", "Return"});
  // Every caption of the screen follows at once.
  EXPECT_EQ(label("LanguageButton"), "Idioma: Español");
  EXPECT_EQ(label("DisplayButton"), "Pantalla: completa");
  EXPECT_EQ(label("ControlsButton"), "Controles");
  EXPECT_EQ(label("MusicToggle"), "Música: Sí");
  EXPECT_EQ(stored("language"), "spanish");
  EXPECT_EQ(fight::FightGlobals::getInstance().config.selectedLanguage.back, "Atrás");
  EXPECT_EQ(text("Title"), "Opciones");
  EXPECT_EQ(label("BackButton"), "Atrás");
  press({"Return"});
  EXPECT_EQ(stored("language"), "english");
  EXPECT_EQ(text("Title"), "Options");

  press({"Down", "Left", "Return"});
  EXPECT_EQ(label("TouchControlsButton"), "Touch controls: hidden");
  EXPECT_EQ(app->prefs().getInt("touch_controls", -1), 0);

  // Chosen once, the language is there at the next start.
  press({"Up", "Right", "Return"});
  stopGame();
  startGame();
  EXPECT_EQ(fight::FightGlobals::getInstance().config.selectedLanguage.options, "Opciones");
}

}  // namespace
}  // namespace velkan
