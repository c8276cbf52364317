#pragma once
// RandomAIController: the framework's random-input AI as a CPU input
// controller: each step it asks RandomAiLogic for the player's command
// (held for a random few steps, weighted towards walking and single
// attacks; its memory lives in the fighter's state).

#include "fight/session/input_controller.h"

namespace fight {

class RandomAIController : public InputController {
 public:
  static constexpr const char* kTypeName = "RandomAIController";
  InputCommand readCommand(FightSim& sim, int player) override;
};

}  // namespace fight
