#pragma once
// GameScreen: the base of every full-screen menu and battle screen, a
// component on the root object of a screen's UI subtree. The game's screen
// switcher creates screens from templates, shows and hides them; the
// framework's main object calls DoFixedUpdate on the current screen every
// fixed step (and every frame while the game is paused). The base hooks do
// nothing.

#include "engine/component.h"

namespace fight {

class GameScreen : public engine::Component {
 public:
  // Per-step work of the screen; see the class comment for who calls it.
  virtual void DoFixedUpdate() {}
  // True while the screen's panel is active.
  virtual bool IsVisible() const;
  // Called by the switcher just before the screen is destroyed.
  virtual void OnHide() {}
  // Called by the switcher once the screen is attached and laid out.
  virtual void OnShow() {}
  // A menu choice made by a player (1 or 2) with a controller.
  virtual void SelectOption(int option, int player);

  // Marks the screen as hidden (the switcher's HideScreen does this before
  // destroying it), so hiding it twice can be told apart.
  void markHidden() { hidden_ = true; }
  bool wasHidden() const { return hidden_; }

 private:
  bool hidden_ = false;
};

}  // namespace fight
