#pragma once
// VersusModeScreen: the framework's versus menu. Its three choices ask the
// screen flow for player against player, player against computer and
// computer against computer (inert in this game); Back returns to the main
// menu.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace fight {

class VersusModeScreen : public GameScreen {
 public:
  static void build(engine::GameObject& root);
  void PlayerVersusPlayer();
  void PlayerVersusCpu();
  void CpuVersusCpu();
  void GoBack();
};

}  // namespace fight
