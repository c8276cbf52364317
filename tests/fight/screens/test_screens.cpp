// The framework's generic screens, driven through their buttons the way a
// finger taps them: options (switches in the framework's preferences,
// volumes through the sound service), the congratulations screen's way
// back to the menu, the versus menus (coins on every showing) and the stage
// selection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_picture.h"
#include "engine/ui/ui_tap.h"
#include "fight/screens/congratulations_screen.h"
#include "fight/screens/generic_screens.h"
#include "fight/screens/options_screen.h"
#include "fight/presentation/screen_fader.h"
#include "fight/screens/stage_selection_screen.h"
#include "fight/screens/versus_after_battle_screen.h"
#include "fight/screens/versus_mode_screen.h"
#include "tests/fight/test_controller_fake_hub.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// Holds a running main object, so that the main canvas and the framework's configuration exist
// before a screen is shown. The sound and flow doubles record the calls that the tests compare.
class ScreensTest : public fight_test::ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    app->createObject("FightMain").addComponent<fight::FightMain>(false);
    app->stepFrame();
    // Calls made while the main object starts are thrown away, so a test sees only what its own
    // taps cause.
    sound.calls.clear();
  }
  // Shows a screen from its template on the main canvas, as the switcher does.
  template <class T>
  T& show(const fight::ScreenTemplate& tpl) {
    // The order follows a real showing: the screen is built, put on the canvas and made the
    // current one before OnShow runs. The frame afterwards lets the new objects start before a
    // test taps or reads them.
    fight::GameScreen* screen = tpl.instantiate(*app);
    EXPECT_NE(screen, nullptr);
    screen->gameObject().setParent(fight::FightMain::mainCanvas());
    flow.current = screen;
    screen->OnShow();
    app->stepFrame();
    // Checks that the template built the class the test asked for.
    T* typed = dynamic_cast<T*>(screen);
    EXPECT_NE(typed, nullptr);
    return *typed;
  }
  // The result tells whether the tap reached a button, which is why the tests assert it instead of
  // ignoring it.
  bool tap(const char* name) { return engine::tapButton(*app, name); }
  std::string label(const char* name) {
    engine::GameObject* o = app->findByName(name);
    auto* l = o ? o->getComponent<engine::UiLabel>() : nullptr;
    // A missing object and an object without a label both give this text, so a wrong name shows up
    // as a readable mismatch.
    return l ? l->text() : "<missing>";
  }
  fight::GameGUI& gui() { return globals().config.gameGUI; }
};

TEST_F(ScreensTest, GenericTemplatesFillOnlyWhatTheGameLeftEmpty) {
  // A separate object and not the global configuration, so the empty slots are known: only the
  // options screen is filled in before the install.
  fight::GameGUI fresh;
  fresh.optionsScreen = fight::ScreenTemplate("GameOptions", [](engine::GameObject&) {});
  fight::installGenericScreens(fresh);
  EXPECT_EQ(fresh.optionsScreen.name, "GameOptions");
  EXPECT_EQ(fresh.versusModeScreen.name, "VersusModeScreen");
  EXPECT_EQ(fresh.versusModeAfterBattleScreen.name, "VersusModeAfterBattleScreen");
  EXPECT_EQ(fresh.stageSelectionScreen.name, "StageSelectionScreen");
  EXPECT_EQ(fresh.storyModeCongratulationsScreen.name, "CongratulationsScreen");
  EXPECT_EQ(fresh.battleGUI.name, "BattleGUI");
  EXPECT_FALSE(fresh.mainMenuScreen.present());  // the game's own screens stay the game's
  EXPECT_FALSE(fresh.pauseScreen.present());
}

TEST_F(ScreensTest, OptionsSwitchesAreStoredUnderTheFrameworksKeys) {
  show<fight::OptionsScreen>(gui().optionsScreen);
  const fight::LanguageOptions& t = globals().config.selectedLanguage;
  // Looks the button up again on each call, because a tap replaces the text.
  auto caption = [this](const char* name) {
    return app->findByName(name)->getComponent<engine::UiButton>()->label()->text();
  };
  EXPECT_EQ(caption("MusicToggle"), t.music + ": " + t.on);
  ASSERT_TRUE(tap("MusicToggle"));
  EXPECT_EQ(caption("MusicToggle"), t.music + ": " + t.off);
  EXPECT_FALSE(globals().audio.musicEnabled);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(app->prefs().getInt(fight::OptionsScreen::kMusicKey, -1), 0);
  EXPECT_EQ(sound.calls, (Calls{"SetMusic off"}));
  ASSERT_TRUE(tap("SoundToggle"));
  EXPECT_FALSE(globals().audio.soundFXEnabled);
  EXPECT_EQ(app->prefs().getInt(fight::OptionsScreen::kSoundFXKey, -1), 0);
  // The game's own settings keys are not touched.
  EXPECT_FALSE(app->prefs().hasKey("music"));
  // The game keeps "music" and "sound" for itself, so the switches must not create either key.
  EXPECT_FALSE(app->prefs().hasKey("sound"));
  ASSERT_TRUE(tap("MusicToggle"));
  EXPECT_TRUE(globals().audio.musicEnabled);
  EXPECT_EQ(sound.calls.back(), "SetMusic on");
  // A later run starts from the stored switches.
  globals().audio = fight::FrameworkAudio{};
  // The switches in memory were just reset to their defaults, so what is read now comes from the
  // preferences. Music was switched off and on again and is stored as on, while sound was switched
  // off once and stays off.
  fight::OptionsScreen::loadSwitches();
  EXPECT_TRUE(globals().audio.musicEnabled);
  EXPECT_FALSE(globals().audio.soundFXEnabled);
}

TEST_F(ScreensTest, OptionsListPlayerOnesKeysDefaultOrRemapped) {
  const std::string defaults =
      "Left A/Left   Right D/Right   Jump W/Up   Crouch S/Down   LP U/Z   HP I/X   LK J/C   HK K/V   Special L/Space";
  EXPECT_EQ(fight::OptionsScreen::keyBindingsText(app->prefs()), defaults);
  show<fight::OptionsScreen>(gui().optionsScreen);
  EXPECT_EQ(label("KeyBindings"), defaults);
  // A stored remapping is what the player gets, so it is what the screen shows.
  app->prefs().setString("keys.lp", "q,,return");
  // Each stored list replaces the defaults of its own action only. "q,,return" becomes Q/Return
  // with the empty part skipped, HP keeps I/X, and "space" alone removes the default L from
  // Special.
  app->prefs().setString("keys.special", "space");
  const std::string text = fight::OptionsScreen::keyBindingsText(app->prefs());
  EXPECT_NE(text.find("LP Q/Return   HP I/X"), std::string::npos) << text;
  EXPECT_NE(text.find("Special Space"), std::string::npos) << text;
}

TEST_F(ScreensTest, OptionsVolumesGoThroughTheSoundServiceWithinZeroToOne) {
  show<fight::OptionsScreen>(gui().optionsScreen);
  // Set after the screen is shown, so the taps must work from the service's present value and not
  // from one read at showing time.
  sound.bg = 0.95f;
  sound.fx = 0.05f;
  // One tap moves a volume by 0.1, and the result is held within 0..1. Here 0.95 + 0.1 stops at
  // 1.0, and below 0.05 - 0.1 stops at 0.0. The next two taps start from those limits and give 0.9
  // and 0.1.
  ASSERT_TRUE(tap("MusicVolumeUp"));
  EXPECT_FLOAT_EQ(sound.bg, 1.0f);
  ASSERT_TRUE(tap("SoundVolumeDown"));
  EXPECT_FLOAT_EQ(sound.fx, 0.0f);
  ASSERT_TRUE(tap("MusicVolumeDown"));
  // Steps of 0.1 are not exact in binary, hence the small tolerance.
  EXPECT_NEAR(sound.bg, 0.9f, 1e-5);
  ASSERT_TRUE(tap("SoundVolumeUp"));
  EXPECT_NEAR(sound.fx, 0.1f, 1e-5);
  EXPECT_EQ(label("MusicVolume"), globals().config.selectedLanguage.musicVolume + " 90%");
  EXPECT_EQ(label("SoundVolume"), globals().config.selectedLanguage.soundVolume + " 10%");
  ASSERT_TRUE(tap("BackButton"));
  EXPECT_EQ(flow.calls, (Calls{"StartMainMenuScreen"}));
}

TEST_F(ScreensTest, CongratulationsBackToMainResumesFadesHidesAndLoadsTheMenu) {
  std::string loaded;
  // Stands in for the menu scene and only notes that it was loaded.
  app->registerScene(fight::FightMain::kMainScene, [&loaded](engine::App&) { loaded = "main"; });
  fight_test::FakeHub& hub = app->createObject("Battle").addComponent<fight_test::FakeHub>();
  app->stepFrame();
  // The fight is paused first, because otherwise the resume done by the button could not be seen.
  hub.PauseGame(true);
  // A colour that is easy to recognise, set before the tap that starts the fade, so the overlay's
  // red value of 10 shows where it came from.
  gui().gameFadeColor = engine::Color{10, 20, 30, 255};
  auto& screen = show<fight::CongratulationsScreen>(gui().storyModeCongratulationsScreen);
  ASSERT_TRUE(tap("BackToMainButton"));
  EXPECT_FALSE(hub.isPaused());
  EXPECT_EQ(hub.calls.back(), "PauseGame false");
  EXPECT_EQ(flow.calls, (Calls{"HideScreen CongratulationsScreen"}));
  const fight::FadeState& fade = fight::ScreenFader::instance->state();
  EXPECT_EQ(fade.overlay().r, 10);
  EXPECT_GT(fade.opacity(), 0.9f);  // fading in from the colour
  // The scene load is checked after one more frame, not directly after the tap.
  app->stepFrame();
  EXPECT_EQ(loaded, "main");
  // The fade lasts 1 s, or 60 frames, and one frame more takes it past its end, where the overlay
  // is fully clear.
  app->runFrames(61);  // screenFadeDuration 2 s x 0.5
  EXPECT_FLOAT_EQ(fight::ScreenFader::instance->state().opacity(), 0.0f);
  (void)screen;
}

TEST_F(ScreensTest, CongratulationsNextRunsTheNextScreenAction) {
  auto& screen = show<fight::CongratulationsScreen>(gui().storyModeCongratulationsScreen);
  // The tap itself still succeeds with an empty action. An empty std::function throws when called,
  // so the screen has to check it first.
  ASSERT_TRUE(tap("NextButton"));  // no action: nothing happens
  int runs = 0;
  screen.nextScreenAction = [&runs] { ++runs; };
  ASSERT_TRUE(tap("NextButton"));
  EXPECT_EQ(runs, 1);
}

TEST_F(ScreensTest, VersusMenuChoicesAndBack) {
  show<fight::VersusModeScreen>(gui().versusModeScreen);
  // The flow double only records, so the screen stays up after each choice and all four buttons
  // can be tapped in one showing.
  for (const char* button : {"PlayerVsPlayerButton", "PlayerVsCpuButton", "CpuVsCpuButton", "BackButton"}) {
    ASSERT_TRUE(tap(button)) << button;
  }
  EXPECT_EQ(flow.calls,
            (Calls{"StartPlayerVersusPlayer", "StartPlayerVersusCpu", "StartCpuVersusCpu", "StartMainMenuScreen"}));
}

TEST_F(ScreensTest, AfterBattleMenuAddsCoinsEachTimeItIsEnabled) {
  app->prefs().setInt("coins", 50);
  auto& screen = show<fight::VersusModeAfterBattleScreen>(gui().versusModeAfterBattleScreen);
  // Showing the screen enables it for the first time and adds 100 to the stored 50. Switching it
  // off adds nothing, and switching it on again makes 250.
  EXPECT_EQ(app->prefs().getInt("coins"), 150);
  screen.gameObject().setActive(false);
  EXPECT_EQ(app->prefs().getInt("coins"), 150);
  screen.gameObject().setActive(true);
  EXPECT_EQ(app->prefs().getInt("coins"), 250);
  for (const char* button :
       {"RepeatBattleButton", "CharacterSelectionButton", "StageSelectionButton", "MainMenuButton"}) {
    ASSERT_TRUE(tap(button)) << button;
  }
  EXPECT_EQ(flow.calls, (Calls{"StartLoadingBattleScreen", "StartCharacterSelectionScreen", "StartStageSelectionScreen",
                               "StartMainMenuScreen"}));
}

TEST_F(ScreensTest, AfterBattleMenuStartsCoinsFromNothing) {
  show<fight::VersusModeAfterBattleScreen>(gui().versusModeAfterBattleScreen);
  // With no stored coins the count starts at 0. The fallback of -1 would show if nothing had been
  // written.
  EXPECT_EQ(app->prefs().getInt("coins", -1), 100);
}

TEST_F(ScreensTest, StageSelectionStepsAroundTheListAndChoosesTheStage) {
  const auto& stages = globals().config.stages;
  // Two stages are the least that works here: index 1 must exist, and the last index must differ
  // from 0 for the wrap to be visible.
  ASSERT_GE(stages.size(), 2u);
  const int last = static_cast<int>(stages.size()) - 1;
  auto& screen = show<fight::StageSelectionScreen>(gui().stageSelectionScreen);
  EXPECT_EQ(screen.selectedIndex(), 0);
  EXPECT_EQ(label("StageName"), stages[0]->stageName);
  // Going back from index 0 wraps to the last stage, and going forward from there wraps to 0
  // again.
  ASSERT_TRUE(tap("PreviousStageButton"));
  EXPECT_EQ(screen.selectedIndex(), last);
  ASSERT_TRUE(tap("NextStageButton"));
  EXPECT_EQ(screen.selectedIndex(), 0);
  ASSERT_TRUE(tap("NextStageButton"));
  EXPECT_EQ(screen.selectedIndex(), 1);
  // The selected index changes with the tap, but the name and the picture are read after a frame
  // has passed.
  app->stepFrame();
  EXPECT_EQ(label("StageName"), stages[1]->stageName);
  EXPECT_EQ(app->findByName("StageScreenshot")->getComponent<engine::UiPicture>()->texture(), stages[1]->screenshot);
  // One cursor sound for each of the three steps, the wrapping ones included.
  EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "PlaySound cursor"), 3);
  screen.SetHoverIndex(last + 1);  // out of range: ignored
  screen.SetHoverIndex(-1);
  EXPECT_EQ(screen.selectedIndex(), 1);
  ASSERT_TRUE(tap("SelectStageButton"));
  // The configuration must hold the very entry from the stage list that was selected, and the
  // battle loading screen follows.
  EXPECT_EQ(globals().config.selectedStage, stages[1]);
  ASSERT_TRUE(tap("BackButton"));
  EXPECT_EQ(flow.calls, (Calls{"StartLoadingBattleScreen", "StartCharacterSelectionScreen"}));
}

}  // namespace
