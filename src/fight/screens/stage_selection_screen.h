#pragma once
// StageSelectionScreen: the framework's generic stage selection. Previous
// and Next step through the stage list (wrapping around), showing the
// stage's name and picture; Select makes it the fight's stage and goes on to
// the loading screen; Back returns to the character selection.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace fight {

class StageSelectionScreen : public GameScreen {
 public:
  static void build(engine::GameObject& root);

  int selectedIndex() const { return index_; }
  // Chooses a stage by its 0-based index; out of range is ignored.
  void SetHoverIndex(int index);
  void NextStage();
  void PreviousStage();
  void SelectStage();
  void GoBack();

  void OnShow() override;

 private:
  void refresh();
  int index_ = 0;
};

}  // namespace fight
