#pragma once
// IntroScreen: a title card whose only action returns to the main menu
// without fading. No change of this game leads to it; a template may.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class IntroScreen : public fight::GameScreen {
 public:
  // The template: the game's title and a "ContinueButton".
  static void build(engine::GameObject& root);
  void GoToMainMenu();
};

}  // namespace velkan
