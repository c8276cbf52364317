/*
 * Builds the main menu from a table and sends each button to its destination. A table row joins an
 * object name and a text key to a member function, and the click handler made for it resolves the
 * screen through a handle before calling that function. The GoTo methods hand over to
 * ScreenSwitcher or to the target screen's own start function, and training also sets the game
 * mode first. Quitting is left to FightResultKeeper, which may ask before it closes the game.
 */
#include "game/flow/main_menu_screen.h"

#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "fight/screens/screen_widgets.h"
#include "game/ads/ad_controller.h"
#include "game/flow/achievements_screen.h"
#include "game/flow/fight_result_keeper.h"
#include "game/flow/shop_screen.h"
#include "game/ui/coin_node.h"
#include "game/ui/gem_node.h"
#include "game/ui/quit_confirm.h"
#include "game/ui/menu_widgets.h"
#include "game/flow/replays_screen.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"

namespace velkan {

void MainMenuScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{16, 18, 36, 255});
  fight::addTitle(root, "VELKAN");
  fight::addCaption(root, "Subtitle", fight::text("mainMenu.subtitle"), {640.0f, 150.0f}, 26.0f);
  MainMenuScreen& screen = root.addComponent<MainMenuScreen>();
  engine::Handle<MainMenuScreen> self(&screen);
  struct Entry {
    const char* name;
    const char* key;
    // These members are virtual, and a call through such a pointer still dispatches on the
    // object's real type, so an override in a derived class would be the one to run.
    void (MainMenuScreen::*action)();
  };
  // The order of the rows is the order on screen: left, right, then the next line down.
  const Entry entries[] = {
      {"StoryButton", "mainMenu.story", &MainMenuScreen::GoToStoryModeScreen},
      {"TrainingButton", "mainMenu.freeFight", &MainMenuScreen::GoToTrainingModeScreen},
      {"UpgradeButton", "mainMenu.upgrade", &MainMenuScreen::GoToUpgradeScreen},
      {"ReplaysButton", "mainMenu.replays", &MainMenuScreen::GoToReplaysScreen},
      {"AchievementsButton", "mainMenu.achievements", &MainMenuScreen::GoToAchievementsScreen},
      {"ShopButton", "mainMenu.shop", &MainMenuScreen::GoToShopScreen},
      {"OptionsButton", "mainMenu.options", &MainMenuScreen::GoToOptionsScreen},
      {"QuitButton", "mainMenu.quit", &MainMenuScreen::Quit},
  };
  // Two columns, an odd last entry alone in the middle; all above the banner.
  constexpr std::size_t kCount = sizeof(entries) / sizeof(entries[0]);
  for (std::size_t i = 0; i < kCount; ++i) {
    // The eight entries here make kCount even, so this stays false and Quit takes the right
    // column; a ninth entry would be centred at x 640.
    const bool last = i + 1 == kCount && kCount % 2 == 1;
    const float x = last ? 640.0f : (i % 2 == 0 ? 440.0f : 840.0f);
    // i / 2 is an integer division, so both entries of a pair share a line: i = 4 and i = 5 both
    // give 250 + 88 * 2 = 426.
    const float y = 250.0f + 88.0f * static_cast<float>(i / 2);
    // The member pointer is copied out because the closure outlives the entries array, which is
    // gone when build returns.
    auto action = entries[i].action;
    engine::UiButton& button = fight::addButton(root, entries[i].name, fight::text(entries[i].key), {x, y},
                                                [self, action] {
                                                  if (MainMenuScreen* s = self.get()) {
                                                    menu::playButton();
                                                    (s->*action)();
                                                  }
                                                },
                                                {360.0f, 68.0f});
    // Enter alone leads into the story.
    if (action == &MainMenuScreen::GoToStoryModeScreen) button.setNavRole(engine::UiNavRole::Primary);
  }
  CoinNode::build(root, {960.0f, 44.0f});
  GemNode::build(root, {1165.0f, 44.0f});
}

void MainMenuScreen::start() {
  // The ad controller is optional: with no instance the menu starts without asking for a banner.
  if (AdController::instance != nullptr) AdController::instance->ShowBanner();
}

void MainMenuScreen::Quit() {
  // Asked first: one stray Return must not close the game (a result not
  // stored yet makes it the question of what would be lost).
  FightResultKeeper::quitOrAsk();
}
void MainMenuScreen::GoToUpgradeScreen() { ScreenSwitcher::StartUpgradeScreen(); }
void MainMenuScreen::GoToBluetoothPlayScreen() { ScreenSwitcher::StartBluetoothGameScreen(); }
void MainMenuScreen::GoToStoryModeScreen() { ScreenSwitcher::StartStoryMode(); }
void MainMenuScreen::GoToVersusModeScreen() { ScreenSwitcher::StartVersusModeScreen(); }

void MainMenuScreen::GoToTrainingModeScreen() {
  // The mode is set before the selection screen is started, so it already holds while the fighters
  // are being chosen.
  fight::FightMain::SetGameMode(fight::GameMode::TrainingRoom);
  ScreenSwitcher::StartCharacterSelectionFreeScreen(ScreenSwitcher::gui().screenFadeDuration);
}

void MainMenuScreen::GoToAchievementsScreen() {
  AchievementsScreen::StartAchievementsScreen(ScreenSwitcher::gui().screenFadeDuration);
}
void MainMenuScreen::GoToShopScreen() { ShopScreen::StartShopScreen(ScreenSwitcher::gui().screenFadeDuration); }

void MainMenuScreen::GoToNetworkPlayScreen() { ScreenSwitcher::StartNetworkGameScreen(); }
void MainMenuScreen::GoToOptionsScreen() { StartOptionsScreen(); }
void MainMenuScreen::GoToReplaysScreen() { ReplaysScreen::Start(); }

// Static, so the options can be opened without a main menu object; the screen and its fade time
// both come from the switcher's GUI settings.
void MainMenuScreen::StartOptionsScreen() {
  ScreenSwitcher::StartScreen(ScreenSwitcher::gui().optionsScreen, ScreenSwitcher::gui().screenFadeDuration);
}


}  // namespace velkan
