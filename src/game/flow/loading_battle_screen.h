#pragma once
// LoadingBattleScreen: the short card shown on the framework's way into a
// fight (after its stage selection). Once it has been up for
// kReadySeconds of real time it starts the battle through the framework's
// start-game step with gameFadeDuration; its "StartButton" does the same at
// once.

#include "engine/task.h"
#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class LoadingBattleScreen : public fight::GameScreen {
 public:
  static constexpr double kReadySeconds = 1.0;

  static void build(engine::GameObject& root);

  void StartBattle();

 protected:
  void start() override;

 private:
  engine::Task startWhenReady();
  bool started_ = false;
};

}  // namespace velkan
