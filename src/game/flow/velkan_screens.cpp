/*
 * Describes the game's screens as pairs of a name and a builder function and stores them in the
 * slots of a GameGUI record. Nothing is built here: the record only learns which function to call
 * for which screen. The framework's own installer then works on the same record.
 */
#include "game/flow/velkan_screens.h"

#include "fight/records/game_gui.h"
#include "fight/screens/generic_screens.h"
#include "game/flow/loading_battle_screen.h"
#include "game/flow/pause_screen.h"
#include "game/flow/credits_screen.h"
#include "game/flow/hero_selection_free_screen.h"
#include "game/flow/hero_selection_screen.h"
#include "game/flow/intro_screen.h"
#include "game/flow/levels_screen.h"
#include "game/flow/main_menu_screen.h"
#include "game/flow/results_screen.h"
#include "game/flow/settings_screen.h"
#include "game/flow/upgrade_screen.h"

namespace velkan {

void installVelkanScreens(fight::GameGUI& gui) {
  gui.mainMenuScreen = {"MainMenuScreen", &MainMenuScreen::build};
  gui.introScreen = {"IntroScreen", &IntroScreen::build};
  gui.creditsScreen = {"CreditsScreen", &CreditsScreen::build};
  gui.levelsScreen = {"LevelsScreen", &LevelsScreen::build};
  gui.characterSelectionScreen = {"HeroSelectionScreen", &HeroSelectionScreen::build};
  gui.characterSelectionFreeScreen = {"HeroSelectionFreeScreen", &HeroSelectionFreeScreen::build};
  gui.upgradeScreen = {"UpgradeScreen", &UpgradeScreen::build};
  gui.loadingBattleScreen = {"LoadingBattleScreen", &LoadingBattleScreen::build};
  gui.pauseScreen = {"PauseScreen", &PauseScreen::build};
  // The framework's options with the game's display, language, touch and
  // controls choices.
  gui.optionsScreen = {"OptionsScreen", &SettingsScreen::build};
  // One results screen after every story fight, won or lost.
  gui.storyModeCongratulationsScreen = {"ResultsScreen", &ResultsScreen::build};
  // The same pair as the congratulations slot, so the builder itself is not told by its slot
  // whether the fight was won.
  gui.storyModeFailScreen = {"ResultsScreen", &ResultsScreen::build};
  // Called last, so the framework's installer receives a record that already holds the game's
  // entries.
  fight::installGenericScreens(gui);
}

}  // namespace velkan
