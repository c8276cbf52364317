// Start-up and the main menu in the real menu scene: the long-lived
// controllers, the heroes' display models, the banner request at every
// main menu, the options change, intro and credits.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/ui/ui_tap.h"
#include "fight/main/fight_main.h"
#include "fight/screens/options_screen.h"
#include "fight/presentation/screen_fader.h"
#include "game/ads/ad_controller.h"
#include "game/config/velkan_game_config.h"
#include "game/flow/credits_screen.h"
#include "game/flow/intro_screen.h"
#include "game/flow/main_menu_screen.h"
#include "game/ui/quit_confirm.h"
#include "game/ui/ui_controller.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

// Starts the game into its menu scene and checks what start-up leaves behind, then leaves the main
// menu and returns to it by several routes. Banner requests are counted from the log, which keeps
// growing during a test, so the expected numbers are running totals. Several checks depend on how
// much time has passed since a tap, because a screen change switches input off and replaces the
// screen partway through.
class MainMenuTest : public testing::UiFixture {
 protected:
  std::size_t bannerRequests() { return log.startingWith(engine::LogLevel::Info, "EventController.bannerAd").size(); }
};

TEST_F(MainMenuTest, StartUpMakesTheControllersAndFillsTheHeroesDisplayModels) {
  ASSERT_NE(VelkanGameConfig::instance, nullptr);
  ASSERT_NE(AdController::instance, nullptr);
  ASSERT_NE(UIController::instance, nullptr);
  const auto& roster = fight::FightMain::config().characters;
  ASSERT_EQ(VelkanGameConfig::instance->heroPrefabs.size(), roster.size());
  for (std::size_t i = 0; i < roster.size(); ++i) {
    // Each hero's display model names that hero's fighter.
    std::string name = roster[i]->characterName;
    // The cast matters: tolower is undefined for a negative char other than EOF. Lower case is
    // needed because the model names are searched for the fighter's name in that form.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Hero ids start at 1 while the roster is indexed from 0, so roster entry 0 is hero 1.
    const std::string* prefab = VelkanGameConfig::instance->GetHeroPrefabById(static_cast<int>(i) + 1);
    ASSERT_NE(prefab, nullptr);
    EXPECT_NE(prefab->find(name), std::string::npos) << *prefab;
  }
  EXPECT_EQ(bannerRequests(), 1u);
}

TEST_F(MainMenuTest, EveryReturnToTheMainMenuRequestsTheBannerAgain) {
  ASSERT_TRUE(tapAndSettle("UpgradeButton"));
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("StoryButton"));
  ASSERT_TRUE(tapAndSettle("BackButton"));
  // One request from start-up and one for each of the two returns.
  EXPECT_EQ(bannerRequests(), 3u);
  app->loadScene("Velkan_Main");  // as after a fight
  app->stepFrame();
  ASSERT_TRUE(app->runUntil([this] { return screen<MainMenuScreen>() != nullptr; }, 300));
  EXPECT_EQ(bannerRequests(), 4u);
}

TEST_F(MainMenuTest, OptionsIsTheMenusOwnChangeWithInputOffDuringItsFirstHalf) {
  ASSERT_TRUE(tap("OptionsButton"));
  // Half a second in, the change is still in its first half: input is off, and a second tap on the
  // same button must fail.
  runSeconds(0.5);
  EXPECT_FALSE(fight::FightMain::inputEnabled());
  EXPECT_FALSE(tap("OptionsButton"));
  // Now 1.05 seconds after the tap, just past the middle: the options screen has replaced the menu
  // and input is back on.
  runSeconds(0.55);
  ASSERT_NE(screen<fight::OptionsScreen>(), nullptr);
  EXPECT_TRUE(fight::FightMain::inputEnabled());
  EXPECT_EQ(app->findByName("MainMenuScreen"), nullptr);
  // Lets the second half of the change finish before the way back is tested.
  runSeconds(1.0);
  ASSERT_TRUE(tapAndSettle("BackButton"));
  EXPECT_EQ(screenName(), "MainMenuScreen");
}

TEST_F(MainMenuTest, TheIntroExitsToTheMainMenuWithoutAVisibleFade) {
  ScreenSwitcher::StartIntroScreen();
  runSeconds(2.1);
  ASSERT_NE(screen<IntroScreen>(), nullptr);
  ASSERT_TRUE(tap("ContinueButton"));
  // Two frames are far too few for an ordinary change of screen, so arriving by then, with the
  // fader fully transparent, shows that nothing was faded.
  app->runFrames(2);
  EXPECT_EQ(screenName(), "MainMenuScreen");
  EXPECT_FLOAT_EQ(fight::ScreenFader::instance->state().opacity(), 0.0f);
}

TEST_F(MainMenuTest, CreditsBackReturnsToTheMainMenu) {
  // Opens the credits directly through the switcher; the screen is expected to be current at once,
  // with no time run in between.
  ScreenSwitcher::ShowScreen(ScreenSwitcher::gui().creditsScreen, nullptr);
  ASSERT_NE(screen<CreditsScreen>(), nullptr);
  ASSERT_TRUE(tapAndSettle("BackButton"));
  EXPECT_EQ(screenName(), "MainMenuScreen");
}

TEST_F(MainMenuTest, QuitAsksFirstAndOnlyOkStopsTheApp) {
  ASSERT_TRUE(tap("QuitButton"));
  EXPECT_FALSE(app->quitRequested());
  EXPECT_EQ(textIn("ConfirmDialog", "Content"), "Quit the game?");
  ASSERT_TRUE(tap("CancelButton"));
  // The closed dialog is looked up only after a further frame has run.
  app->stepFrame();
  EXPECT_EQ(find("ConfirmDialog"), nullptr);
  EXPECT_FALSE(app->quitRequested());
  ASSERT_TRUE(tap("QuitButton"));
  ASSERT_TRUE(tap("ConfirmButton"));
  EXPECT_TRUE(app->quitRequested());
}

TEST_F(MainMenuTest, WhatQuittingWouldLoseIsAddedToTheQuestion) {
  QuitConfirm::addWarning("unsaved", [] { return std::string("The last result is not saved yet."); });
  // A warning that returns an empty text adds nothing to the question, not even a blank line.
  QuitConfirm::addWarning("nothing", [] { return std::string(); });
  EXPECT_EQ(QuitConfirm::question(), "Quit the game?\nThe last result is not saved yet.");
  // The warnings are kept outside the fixture under their names, so each one added here is also
  // removed here; otherwise it could turn up in a later question.
  QuitConfirm::removeWarning("unsaved");
  QuitConfirm::removeWarning("nothing");
  EXPECT_EQ(QuitConfirm::question(), "Quit the game?");
}

}  // namespace
}  // namespace velkan
