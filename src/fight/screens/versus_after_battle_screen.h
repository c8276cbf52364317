#pragma once
// VersusModeAfterBattleScreen: the framework's menu after a versus fight:
// fight again (the loading screen), choose fighters or a stage again, or
// return to the main menu. Each time it becomes enabled it adds
// kCoinsReward to the stored "coins" balance of the upgrade screen.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace fight {

class VersusModeAfterBattleScreen : public GameScreen {
 public:
  static constexpr const char* kCoinsKey = "coins";
  static constexpr int kCoinsReward = 100;

  static void build(engine::GameObject& root);
  void RepeatBattle();
  void GoToCharacterSelection();
  void GoToStageSelection();
  void GoToMainMenu();

 protected:
  void onEnable() override;
};

}  // namespace fight
