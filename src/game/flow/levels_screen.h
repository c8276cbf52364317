#pragma once
// LevelsScreen: the chapter and level selection, the entry of story play.
// A pager shows one page per chapter (its opponent's portrait with the stars
// won, or a lock); beside it the level buttons of the current chapter. A
// tap on an unlocked level goes on to the story hero selection; Back returns
// to the main menu. The pager and the buttons are run by ChaptersPageManager.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class LevelsScreen : public fight::GameScreen {
 public:
  // The template: "Title", the pager "ChaptersPager" (with its manager),
  // "ChapterTitle", "ChapterName", the level container "LevelsNode", the
  // page buttons "PreviousChapterButton" and "NextChapterButton", the hint
  // "SwipeHint" and "BackButton". Level buttons are named "Level_<code>".
  static void build(engine::GameObject& root);

  bool closing = false;

  void GoBack();
};

}  // namespace velkan
