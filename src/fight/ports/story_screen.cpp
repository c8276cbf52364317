#include "fight/ports/story_screen.h"

namespace fight {

void StoryScreen::GoToNextScreen() {
  if (nextScreenAction) {
    // Copy first: the action may replace or destroy this screen.
    const Action action = nextScreenAction;
    action();
  }
}

}  // namespace fight
