#pragma once
// ScreenSwitcherFlow: the framework's screen-flow port served by the game's
// ScreenSwitcher, so the framework's main object, battle HUD and generic
// screens change screens exactly as the game's own menus do. install() puts
// the one adapter of the run into the framework's globals.

#include "fight/ports/screen_flow.h"

namespace velkan {

class ScreenSwitcherFlow : public fight::ScreenFlow {
 public:
  // Makes the adapter the framework's screen flow for the current App.
  static void install();
  static ScreenSwitcherFlow& shared();

  fight::GameScreen* currentScreen() const override;
  void HideScreen(fight::GameScreen* screen) override;
  void StartMainMenuScreen() override;
  void StartMainMenuScreen(float fadeTime) override;
  void StartStoryModeCongratulationsScreen() override;
  void StartStoryModeFailScreen() override;
  void StartVersusModeScreen() override;
  void StartVersusModeAfterBattleScreen() override;
  void StartCharacterSelectionScreen() override;
  void StartStageSelectionScreen() override;
  void StartLoadingBattleScreen() override;
  void StartPlayerVersusPlayer() override;
  void StartPlayerVersusCpu() override;
  void StartCpuVersusCpu() override;
};

}  // namespace velkan
