#pragma once
// StoryModeFailScreen: the lost-fight screen, shown in the battle scene
// after a lost story fight has been given up and stored. Retry fades out and
// starts the same level again as a new attempt; Leave un-pauses the battle,
// fades in, hides the current screen and loads the menu scene.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class StoryModeFailScreen : public fight::GameScreen {
 public:
  // The template: "Title", "RetryButton" and "LeaveButton".
  static void build(engine::GameObject& root);

  void RepeatBattle();
  void GoToGameOverScreen();

 private:
  bool leaving_ = false;
};

}  // namespace velkan
