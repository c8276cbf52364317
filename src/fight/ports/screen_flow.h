#pragma once
// ScreenFlow: the game's screen switcher as the framework reaches it: every
// change of screen the framework's main object, battle HUD and generic
// screens ask for. The game implements it over its switcher.

namespace fight {

class GameScreen;

class ScreenFlow {
 public:
  virtual ~ScreenFlow() = default;

  // The live screen (may already be hidden); nullptr when there is none or
  // it no longer exists.
  virtual GameScreen* currentScreen() const = 0;
  // Hides and destroys a live screen; none or an already hidden one: nothing.
  virtual void HideScreen(GameScreen* screen) = 0;

  virtual void StartMainMenuScreen() = 0;
  virtual void StartMainMenuScreen(float fadeTime) = 0;
  virtual void StartStoryModeCongratulationsScreen() = 0;
  virtual void StartStoryModeFailScreen() = 0;
  virtual void StartVersusModeScreen() = 0;
  virtual void StartVersusModeAfterBattleScreen() = 0;
  virtual void StartCharacterSelectionScreen() = 0;
  virtual void StartStageSelectionScreen() = 0;
  virtual void StartLoadingBattleScreen() = 0;
  // The versus menu's three choices (inert in this game).
  virtual void StartPlayerVersusPlayer() = 0;
  virtual void StartPlayerVersusCpu() = 0;
  virtual void StartCpuVersusCpu() = 0;
};

}  // namespace fight
