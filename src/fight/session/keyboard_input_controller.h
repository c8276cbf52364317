#pragma once
// KeyboardInputController: the human player's commands from the keyboard
// (one binding table per player) and, for player 1, the on-screen touch
// controls. A key tapped between two steps still counts as held for one
// step (engine::StepLatch).
//
// Player 1: W A S D or the arrows move; U / Z light punch, I / X heavy
// punch, J / C light kick, K / V heavy kick, L / Space special.
// Player 2: T F G H move; 1 2 3 4 punches and kicks, 5 special.

#include <memory>
#include <vector>

#include "engine/key.h"
#include "engine/step_latch.h"
#include "fight/session/input_controller.h"

namespace fight {

// One key of a binding table: what it does when held.
struct KeyBinding {
  engine::Key key;
  int x;  // -1, 0, 1
  int y;  // -1, 0, 1
  std::uint8_t buttons;
};

class KeyboardInputController : public InputController {
 public:
  // The binding table of player 1 or 2.
  static const std::vector<KeyBinding>& bindings(int player);

  InputCommand readCommand(FightSim& sim, int player) override;
  // The command the keys (and touch controls) give now, latching taps.
  InputCommand poll(int player);

 protected:
  void awake() override;

 private:
  // Rebuilt when the app's input backend changes (the window installs its own).
  engine::StepLatch& latch();
  std::unique_ptr<engine::StepLatch> latch_;
  const engine::Input* latchInput_ = nullptr;
};

}  // namespace fight
