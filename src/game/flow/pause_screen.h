#pragma once
// PauseScreen: shown by the battle HUD while a fight is paused. Resume
// un-pauses the fight; Main Menu un-pauses it, fades in from the game fade
// colour, hides the current screen, ends the attempt early (0 stars,
// stored) and loads the menu scene.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class PauseScreen : public fight::GameScreen {
 public:
  // The template: "Title", "ResumeButton", "MainMenuButton" and
  // "MoveListButton", which opens player 1's move list over it.
  static void build(engine::GameObject& root);

  void ResumeGame();
  void GoToMainMenu();
};

}  // namespace velkan
