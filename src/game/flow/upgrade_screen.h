#pragma once
// UpgradeScreen: the hero upgrade screen opened from the main menu: a strip
// of hero icons, six upgrade buttons with their indicator marks, and the
// upgrade balance ("coins" in the stored preferences). The presses are run
// by UpgradeManager; Back returns to the main menu.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class UpgradeScreen : public fight::GameScreen {
 public:
  // The template: "Title", the icon strip "Content", the buttons
  // "ButtonOne", "Buttontwo", "Buttonthree", "Buttonfour", "Buttonfive",
  // "ButtonSix" with their marks, the panels "LevelUprade" and
  // "InsufficientGerm", the balance "CoinsText" and "BackButton".
  static void build(engine::GameObject& root);

  bool closing = false;

  void GoBack();
};

}  // namespace velkan
