// The screen switcher in the real menu scene: the two phases of a change
// with their times and input rules, the fallbacks and log lines of missing
// templates, the story entry and the inert entries.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ui_tap.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "game/flow/levels_screen.h"
#include "game/flow/main_menu_screen.h"
#include "game/flow/screen_switcher.h"
#include "tests/game/fixture/ui_fixture.h"

#include "tests/support/case_name.h"

namespace velkan {
namespace {

using engine::LogLevel;

// The tests call ScreenSwitcher's static entries in the running menu scene and sample the current
// screen, the input switch and the fader's opacity at chosen times. A change with the default time
// has two halves of one second: the old screen fades to black, the screens are swapped at full
// cover, and the new one fades in. Sample times therefore lie just before or after 1 and 2
// seconds, and 2.2 seconds covers a whole change. Templates are emptied through gui() before the
// change is started, to see what each entry logs and which screen it ends on.
class ScreenSwitcherTest : public testing::UiFixture {
 protected:
  float opacity() const { return fight::ScreenFader::instance->state().opacity(); }
  bool inputOn() const { return fight::FightMain::inputEnabled(); }
  fight::GameGUI& gui() { return ScreenSwitcher::gui(); }
};

TEST_F(ScreenSwitcherTest, StartUpShowsTheMainMenuUnderTheMainCanvas) {
  ASSERT_NE(screen<MainMenuScreen>(), nullptr);
  EXPECT_EQ(screenName(), "MainMenuScreen");
  EXPECT_EQ(screen<MainMenuScreen>()->gameObject().parent(), fight::FightMain::mainCanvas());
  EXPECT_TRUE(inputOn());
  EXPECT_FLOAT_EQ(opacity(), 0.0f);
}

TEST_F(ScreenSwitcherTest, DefaultChangeFadesOutOneSecondWithInputOffThenInOneSecond) {
  // A negative time selects the default of one second per half. The samples fall at 0.5, 1.02,
  // 1.52 and 2.04 seconds: half covered, just swapped and still nearly black, half clear, fully
  // clear.
  ScreenSwitcher::StartLevelsScreen(-1.0f);
  EXPECT_FALSE(inputOn());
  runSeconds(0.5);
  EXPECT_EQ(screenName(), "MainMenuScreen");
  EXPECT_NEAR(opacity(), 0.5f, 0.05f);
  EXPECT_FALSE(engine::isTappable(*app, "StoryButton"));
  runSeconds(0.52);
  EXPECT_EQ(screenName(), "LevelsScreen");
  // Input returns with the swap and not at the end of the fade-in, so the new screen can be used
  // while it is still dark.
  EXPECT_TRUE(inputOn());
  EXPECT_GT(opacity(), 0.9f);
  runSeconds(0.5);
  EXPECT_NEAR(opacity(), 0.5f, 0.05f);
  runSeconds(0.52);
  EXPECT_FLOAT_EQ(opacity(), 0.0f);
}

TEST_F(ScreenSwitcherTest, ZeroFadeTimeSwitchesWithoutAVisibleFade) {
  ScreenSwitcher::StartLevelsScreen(0.0f);
  app->runFrames(2);
  EXPECT_EQ(screenName(), "LevelsScreen");
  EXPECT_FLOAT_EQ(opacity(), 0.0f);
  EXPECT_TRUE(inputOn());
}

TEST_F(ScreenSwitcherTest, VersusAfterBattleSwitchesWithoutFading) {
  ScreenSwitcher::StartVersusModeAfterBattleScreen();
  app->runFrames(2);
  EXPECT_EQ(screenName(), "VersusModeAfterBattleScreen");
  EXPECT_FLOAT_EQ(opacity(), 0.0f);
}

TEST_F(ScreenSwitcherTest, TapOnTheOldScreenDuringAnOffOnFadeDoesNothing) {
  ScreenSwitcher::StartUpgradeScreen();
  // At 0.3 seconds the old screen is still showing but input is off. The next 0.8 bring the time
  // to 1.1, past the swap, where the new screen takes taps although it is still fading in.
  runSeconds(0.3);
  EXPECT_FALSE(tap("StoryButton"));
  runSeconds(0.8);
  EXPECT_EQ(screenName(), "UpgradeScreen");
  EXPECT_TRUE(engine::isTappable(*app, "BackButton"));
}

TEST_F(ScreenSwitcherTest, MainMenuChangeLeavesInputOnWhileFadingOut) {
  // The level selection is opened without a fade first, so that the fade sampled at 0.3 seconds
  // belongs to the main menu change alone. Unlike the other fading changes tested above, this one
  // leaves the old screen's buttons working.
  ScreenSwitcher::StartLevelsScreen(0.0f);
  app->runFrames(2);
  ScreenSwitcher::StartMainMenuScreen();
  runSeconds(0.3);
  EXPECT_TRUE(inputOn());
  EXPECT_TRUE(engine::isTappable(*app, "BackButton"));
}

// One row of the table below: which template to empty, which change to start, and the log line and
// final screen to expect. The slot is a pointer to member, so one test body can empty a different
// field of GameGUI for each row.
struct MissingCase {
  const char* label;
  fight::ScreenTemplate fight::GameGUI::*slot;
  std::function<void()> change;
  LogLevel level;
  const char* message;
  // What the view ends on: "" for nothing, else the screen's name.
  const char* endsOn;
};

class MissingTemplateTest : public ScreenSwitcherTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingTemplateTest, LogsItsLineAndFallsBack) {
  const MissingCase& c = GetParam();
  // The template must be empty before the change starts. Clearing the log next makes sure that a
  // match comes from this change and not from start-up.
  gui().*c.slot = {};
  log.clear();
  c.change();
  runSeconds(2.2);
  EXPECT_TRUE(log.contains(c.level, std::string(c.message) + ScreenSwitcher::kTemplateHint))
      << c.label << ": no line \"" << c.message << "\"";
  if (std::string(c.endsOn).empty()) {
    // The old screen is gone and nothing took its place.
    EXPECT_EQ(ScreenSwitcher::currentScreen.get(), nullptr) << c.label;
    EXPECT_EQ(app->findByName("MainMenuScreen"), nullptr) << c.label;
  } else {
    EXPECT_EQ(screenName(), c.endsOn) << c.label;
  }
  // Input must be on again even though the wanted screen never came, or the player would be stuck.
  EXPECT_TRUE(inputOn()) << c.label;
}

// The log level does not tell how a row ends: "versus" and "loading" both log at Info, but the
// first ends with no screen and the second on the main menu. A missing main menu has nothing left
// to fall back on and ends with no screen.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingTemplateTest,
    ::testing::Values(
        MissingCase{"upgrade", &fight::GameGUI::upgradeScreen, [] { ScreenSwitcher::StartUpgradeScreen(); },
                    LogLevel::Error, "Upgrade Screen not found!", ""},
        MissingCase{"levels", &fight::GameGUI::levelsScreen, [] { ScreenSwitcher::StartLevelsScreen(-1); },
                    LogLevel::Error, "Levels Screen not found!", ""},
        MissingCase{"story heroes", &fight::GameGUI::characterSelectionScreen,
                    [] { ScreenSwitcher::StartCharacterSelectionStoryScreen(-1); }, LogLevel::Error,
                    "Character Selection Screen not found!", ""},
        MissingCase{"free heroes", &fight::GameGUI::characterSelectionFreeScreen,
                    [] { ScreenSwitcher::StartCharacterSelectionFreeScreen(-1); }, LogLevel::Error,
                    "Character Selection Free Screen not found!", ""},
        MissingCase{"stage selection", &fight::GameGUI::stageSelectionScreen,
                    [] { ScreenSwitcher::StartStageSelectionScreen(); }, LogLevel::Error,
                    "Stage Selection Screen not found!", ""},
        MissingCase{"loading", &fight::GameGUI::loadingBattleScreen, [] { ScreenSwitcher::StartLoadingBattleScreen(); },
                    LogLevel::Info, "Loading Battle Screen not found!", "MainMenuScreen"},
        MissingCase{"versus", &fight::GameGUI::versusModeScreen, [] { ScreenSwitcher::StartVersusModeScreen(); },
                    LogLevel::Info, "Versus Mode Screen not found!", ""},
        MissingCase{"versus after", &fight::GameGUI::versusModeAfterBattleScreen,
                    [] { ScreenSwitcher::StartVersusModeAfterBattleScreen(); }, LogLevel::Info,
                    "Versus Mode \"After Battle\" Screen not found!", "MainMenuScreen"},
        MissingCase{"fail", &fight::GameGUI::storyModeFailScreen, [] { ScreenSwitcher::StartStoryModeFailScreen(); },
                    LogLevel::Info, "Continue Screen not found!", "MainMenuScreen"},
        MissingCase{"game over", &fight::GameGUI::storyModeGameOverScreen,
                    [] { ScreenSwitcher::StartStoryModeGameOverScreen(); }, LogLevel::Info,
                    "Game Over Screen not found!", "MainMenuScreen"},
        MissingCase{"main menu", &fight::GameGUI::mainMenuScreen, [] { ScreenSwitcher::StartMainMenuScreen(); },
                    LogLevel::Error, "Main Menu Screen not found!", ""}),
    [](const ::testing::TestParamInfo<MissingCase>& info) {
      // GoogleTest allows no spaces in parameter names, and labels such as "story heroes" have
      // them, so the name is built from the index and the label by a helper.
      return test_support::caseName(info.index, info.param.label);
    });

TEST_F(ScreenSwitcherTest, MissingCongratulationsFallsToTheEndingWhichShowScreenReports) {
  gui().storyModeCongratulationsScreen = {};
  log.clear();
  ScreenSwitcher::StartStoryModeCongratulationsScreen();
  runSeconds(2.2);
  EXPECT_TRUE(
      log.contains(LogLevel::Info, std::string("Congratulations Screen not found!") + ScreenSwitcher::kTemplateHint));
  // This second line comes from ShowScreen itself, which shows that the fallback went on to ask
  // for the ending instead of stopping at the first missing template.
  EXPECT_TRUE(log.contains(LogLevel::Error, "ScreenSwitcher.ShowScreen screen not null : "));
}

TEST_F(ScreenSwitcherTest, NetworkScreensWithoutTheAddOnWarnAndEndOnTheMainMenu) {
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the
  // five would have five different types, and the braced list could not be looped over.
  for (auto change :
       {+[] { ScreenSwitcher::StartNetworkGameScreen(); }, +[] { ScreenSwitcher::StartBluetoothGameScreen(); },
        +[] { ScreenSwitcher::StartHostGameScreen(); }, +[] { ScreenSwitcher::StartJoinGameScreen(); },
        +[] { ScreenSwitcher::StartConnectionLostScreen(); }}) {
    log.clear();
    // Each round first moves to the level selection, so that ending on the main menu proves a
    // change took place. The log is cleared each time because exactly one warning is expected per
    // entry.
    ScreenSwitcher::StartLevelsScreen(0.0f);
    app->runFrames(2);
    change();
    runSeconds(2.2);
    EXPECT_EQ(log.count(LogLevel::Warning, "Network Addon not found!"), 1u);
    EXPECT_EQ(screenName(), "MainMenuScreen");
  }
}

TEST_F(ScreenSwitcherTest, ConversationAfterBattleWithoutAScreenFadesOutAndChangesNothing) {
  fight::GameScreen* before = ScreenSwitcher::currentScreen.get();
  ScreenSwitcher::StartStoryModeConversationAfterBattleScreen(nullptr);
  EXPECT_FALSE(inputOn());
  // The 2.2 seconds would be enough for both halves of a normal change, so the full cover checked
  // below shows that no fade-in was started.
  runSeconds(2.2);
  EXPECT_EQ(ScreenSwitcher::currentScreen.get(), before);
  EXPECT_TRUE(before->IsVisible());
  // Input stays off after this member's fade-out, and the picture stays covered.
  EXPECT_FALSE(inputOn());
  EXPECT_FLOAT_EQ(opacity(), 1.0f);
}

TEST_F(ScreenSwitcherTest, ShowScreenOfAMissingTemplateLogsItsNameAndKeepsTheCurrentScreen) {
  fight::GameScreen* before = ScreenSwitcher::currentScreen.get();
  // This template has a name but nothing to build a screen from, so the error can name it. The
  // null pointer in the second call has no name to give, and its line ends after the colon.
  const fight::ScreenTemplate named("NoSuchScreen", nullptr);
  ScreenSwitcher::ShowScreen(named, nullptr);
  ScreenSwitcher::ShowScreen(nullptr, nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "ScreenSwitcher.ShowScreen screen not null : NoSuchScreen"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "ScreenSwitcher.ShowScreen screen not null : "));
  EXPECT_EQ(ScreenSwitcher::currentScreen.get(), before);
}

TEST_F(ScreenSwitcherTest, OnScreenChangedGetsThePreviousScreenAndTheTemplate) {
  fight::GameScreen* seenPrevious = nullptr;
  const fight::ScreenTemplate* seenNext = nullptr;
  fight::GameScreen* before = ScreenSwitcher::currentScreen.get();
  // The listener captures two locals by reference, so it has to be removed before the test
  // returns, or a later screen change would write through dangling references.
  auto token = ScreenSwitcher::OnScreenChanged.add([&](fight::GameScreen* p, const fight::ScreenTemplate* n) {
    seenPrevious = p;
    seenNext = n;
  });
  ScreenSwitcher::ShowScreen(gui().levelsScreen, nullptr);
  ScreenSwitcher::OnScreenChanged.remove(token);
  // The previous screen is compared by address and not dereferenced, as it may already be gone
  // once the change has been made. The next one must be the GUI's own template and not a copy.
  EXPECT_EQ(seenPrevious, before);
  EXPECT_EQ(seenNext, &gui().levelsScreen);
}

TEST_F(ScreenSwitcherTest, HidingTwiceOrHidingNoneDoesNothing) {
  fight::GameScreen* menu = ScreenSwitcher::currentScreen.get();
  ScreenSwitcher::HideScreen(menu);
  // The second call passes the same pointer before a frame has run, as two hide requests in one
  // frame would. The frame below then lets the removal finish before the menu is looked up by
  // name.
  ScreenSwitcher::HideScreen(menu);
  ScreenSwitcher::HideScreen(nullptr);
  app->stepFrame();
  EXPECT_EQ(ScreenSwitcher::currentScreen.get(), nullptr);
  EXPECT_EQ(app->findByName("MainMenuScreen"), nullptr);
}

TEST_F(ScreenSwitcherTest, StoryEntryResetsTheStoryStateBeforeTheLevelSelection) {
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  // The state is set to the opposite of what story mode needs, versus mode with the CPU flags
  // swapped and progress left over, so that a reset which skips one of these fields is caught.
  g.gameMode = fight::GameMode::VersusMode;
  g.cpuControlled = {true, false};
  g.storyProgress.defeatedOpponents = {"Kaito"};
  g.storyProgress.currentGroup = 3;
  ASSERT_TRUE(tap("StoryButton"));
  // These checks run before any time has passed: the tap resets the state at once and not at the
  // swap a second later, so the level selection is built from the new state.
  EXPECT_EQ(g.gameMode, fight::GameMode::StoryMode);
  EXPECT_TRUE(g.player1WonLastBattle);
  EXPECT_FALSE(fight::FightMain::isCPU(1));
  EXPECT_TRUE(fight::FightMain::isCPU(2));
  EXPECT_TRUE(g.storyProgress.defeatedOpponents.empty());
  EXPECT_EQ(g.storyProgress.currentGroup, -1);
  EXPECT_EQ(g.storyProgress.currentBattle, -1);
  EXPECT_EQ(screenName(), "MainMenuScreen");  // still fading out
  runSeconds(1.1);
  EXPECT_EQ(screenName(), "LevelsScreen");
}

TEST_F(ScreenSwitcherTest, InertVersusEntriesChangeNothing) {
  fight::GameScreen* before = ScreenSwitcher::currentScreen.get();
  ScreenSwitcher::StartPlayerVersusCpu();
  ScreenSwitcher::StartPlayerVersusPlayer(1.0f);
  ScreenSwitcher::StartCpuVersusCpu();
  ScreenSwitcher::StartNetworkGame(1.0f, 1, true);
  // A default fade would be half way by now, with input off and opacity near 0.5, so a change that
  // had merely not finished would be caught too.
  runSeconds(0.5);
  EXPECT_EQ(ScreenSwitcher::currentScreen.get(), before);
  EXPECT_TRUE(inputOn());
  EXPECT_FLOAT_EQ(opacity(), 0.0f);
}

TEST_F(ScreenSwitcherTest, LoadingScreenSecondPhaseLocksTheFighterInputs) {
  // The lock is cleared first, so that finding it set can only come from the change.
  fight::FightMain::config().lockInputs = false;
  gui().loadingBattleScreen = {};  // stay in the menus
  ScreenSwitcher::StartLoadingBattleScreen();
  // At 1.05 seconds the swap has just passed. The lock is set in that second phase even though the
  // emptied template means no loading screen appears.
  runSeconds(1.05);
  EXPECT_TRUE(fight::FightMain::config().lockInputs);
}

}  // namespace
}  // namespace velkan
