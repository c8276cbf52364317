/*
 * A thin adapter without state: each override passes its call straight to a static member of
 * ScreenSwitcher, which holds the current screen. The framework reaches the adapter through the
 * screenFlow pointer in FightGlobals, so install() has to run before framework code uses that
 * pointer to change screens.
 */
#include "game/flow/screen_switcher_flow.h"

#include "fight/records/fight_globals.h"
#include "game/flow/screen_switcher.h"

namespace velkan {

ScreenSwitcherFlow& ScreenSwitcherFlow::shared() {
  static ScreenSwitcherFlow flow;  // stateless: one serves every App
  return flow;
}

// The stored address stays valid until program exit, since shared() returns a function-local
// static. Installing again for another App just stores the same address.
void ScreenSwitcherFlow::install() { fight::FightGlobals::getInstance().screenFlow = &shared(); }

fight::GameScreen* ScreenSwitcherFlow::currentScreen() const { return ScreenSwitcher::currentScreen.get(); }
void ScreenSwitcherFlow::HideScreen(fight::GameScreen* screen) { ScreenSwitcher::HideScreen(screen); }
// Not a shorthand for the overload below: without a fade time the call goes to StartEntryScreen,
// with one it goes to ScreenSwitcher::StartMainMenuScreen.
void ScreenSwitcherFlow::StartMainMenuScreen() { ScreenSwitcher::StartEntryScreen(); }
void ScreenSwitcherFlow::StartMainMenuScreen(float fadeTime) { ScreenSwitcher::StartMainMenuScreen(fadeTime); }
void ScreenSwitcherFlow::StartStoryModeCongratulationsScreen() {
  ScreenSwitcher::StartStoryModeCongratulationsScreen();
}
void ScreenSwitcherFlow::StartStoryModeFailScreen() { ScreenSwitcher::StartStoryModeFailScreen(); }
void ScreenSwitcherFlow::StartVersusModeScreen() { ScreenSwitcher::StartVersusModeScreen(); }
void ScreenSwitcherFlow::StartVersusModeAfterBattleScreen() { ScreenSwitcher::StartVersusModeAfterBattleScreen(); }
void ScreenSwitcherFlow::StartCharacterSelectionScreen() { ScreenSwitcher::StartCharacterSelectionScreen(); }
void ScreenSwitcherFlow::StartStageSelectionScreen() { ScreenSwitcher::StartStageSelectionScreen(); }
void ScreenSwitcherFlow::StartLoadingBattleScreen() { ScreenSwitcher::StartLoadingBattleScreen(); }
void ScreenSwitcherFlow::StartPlayerVersusPlayer() { ScreenSwitcher::StartPlayerVersusPlayer(); }
void ScreenSwitcherFlow::StartPlayerVersusCpu() { ScreenSwitcher::StartPlayerVersusCpu(); }
void ScreenSwitcherFlow::StartCpuVersusCpu() { ScreenSwitcher::StartCpuVersusCpu(); }

}  // namespace velkan
