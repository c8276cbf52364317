/*
 * Supplies stock screens for the GameGUI slots that are still empty. installGenericScreens offers
 * a name and a builder for six slots, and fill stores them only where no template is present.
 */
#include "fight/generic_screens.h"

#include "fight/battle_gui.h"
#include "fight/congratulations_screen.h"
#include "fight/game_gui.h"
#include "fight/options_screen.h"
#include "fight/stage_selection_screen.h"
#include "fight/versus_after_battle_screen.h"
#include "fight/versus_mode_screen.h"

namespace fight {
namespace {

void fill(ScreenTemplate& slot, const char* name, engine::UiTemplate build) {
  // A screen installed earlier wins, so running this again for a later scene leaves filled slots
  // alone.
  if (!slot.present()) slot = ScreenTemplate(name, std::move(build));
}

}  // namespace

void installGenericScreens(GameGUI& gui) {
  fill(gui.optionsScreen, "OptionsScreen", &OptionsScreen::build);
  fill(gui.storyModeCongratulationsScreen, "CongratulationsScreen", &CongratulationsScreen::build);
  fill(gui.versusModeScreen, "VersusModeScreen", &VersusModeScreen::build);
  fill(gui.versusModeAfterBattleScreen, "VersusModeAfterBattleScreen", &VersusModeAfterBattleScreen::build);
  fill(gui.stageSelectionScreen, "StageSelectionScreen", &StageSelectionScreen::build);
  fill(gui.battleGUI, "BattleGUI", &BattleGUI::build);
}

}  // namespace fight
