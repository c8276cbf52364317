#pragma once
// CongratulationsScreen: the framework's won-fight screen, a StoryScreen.
// Its back-to-main button resumes the battle (PauseGame(false)), fades in
// from gameFadeColor over screenFadeDuration x 0.5, hides the current
// screen and loads the menu scene; Next hands over through the next-screen
// action (GoToNextScreen).

#include "fight/ports/story_screen.h"

namespace engine {
class GameObject;
}

namespace fight {

class CongratulationsScreen : public StoryScreen {
 public:
  static void build(engine::GameObject& root);
  void GoToMainMenu();
};

}  // namespace fight
