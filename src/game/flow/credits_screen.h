#pragma once
// CreditsScreen: the list of who made the game, with a "BackButton" to the
// main menu. No change of this game leads to it; a template may.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class CreditsScreen : public fight::GameScreen {
 public:
  static void build(engine::GameObject& root);
  void GoToMainMenuScreen();
};

}  // namespace velkan
