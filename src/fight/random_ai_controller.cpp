/*
 * Hands each input request straight to RandomAiLogic, keeping no state between calls.
 */
#include "fight/random_ai_controller.h"

#include "fight/fight_sim.h"
#include "fight/random_ai_logic.h"

namespace fight {

InputCommand RandomAIController::readCommand(FightSim& sim, int player) {
  return RandomAiLogic::decide(sim, player);
}

}  // namespace fight
