/*
 * Gives six screen slots a built-in template each, pairing a name with a static build function,
 * and leaves slots that are already filled alone.
 */
#include "fight/screens/generic_screens.h"

#include "fight/battle_view/battle_gui.h"
#include "fight/screens/congratulations_screen.h"
#include "fight/records/game_gui.h"
#include "fight/screens/options_screen.h"
#include "fight/screens/stage_selection_screen.h"
#include "fight/screens/versus_after_battle_screen.h"
#include "fight/screens/versus_mode_screen.h"

namespace fight {
namespace {

// The presence test is what protects a screen supplied by the game; without it the built-in one
// would replace it.
void fill(ScreenTemplate& slot, const char* name, engine::UiTemplate build) {
  if (!slot.present()) slot = ScreenTemplate(name, std::move(build));
}

}  // namespace

// Slots not listed here, such as the pause or main menu screen, get no fallback and stay as they
// were.
void installGenericScreens(GameGUI& gui) {
  fill(gui.optionsScreen, "OptionsScreen", &OptionsScreen::build);
  fill(gui.storyModeCongratulationsScreen, "CongratulationsScreen", &CongratulationsScreen::build);
  fill(gui.versusModeScreen, "VersusModeScreen", &VersusModeScreen::build);
  fill(gui.versusModeAfterBattleScreen, "VersusModeAfterBattleScreen", &VersusModeAfterBattleScreen::build);
  fill(gui.stageSelectionScreen, "StageSelectionScreen", &StageSelectionScreen::build);
  fill(gui.battleGUI, "BattleGUI", &BattleGUI::build);
}

}  // namespace fight
