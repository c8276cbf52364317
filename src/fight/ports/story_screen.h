#pragma once
// StoryScreen: a screen that plays a sequence (story openings, conversations,
// endings, the won-fight screen) and then hands over through its next-screen
// action, which the switcher sets when it shows the screen.

#include <functional>

#include "fight/ports/game_screen.h"

namespace fight {

class StoryScreen : public GameScreen {
 public:
  using Action = std::function<void()>;

  // The action run by GoToNextScreen; may be empty.
  Action nextScreenAction;

  // Runs nextScreenAction when it is set; otherwise does nothing.
  virtual void GoToNextScreen();
};

}  // namespace fight
