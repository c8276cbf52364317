/*
 * Passes each request straight to RandomAiLogic and holds no state of its own between steps.
 */
#include "fight/session/random_ai_controller.h"

#include "fight/sim/fight_sim.h"
#include "fight/ai/random_ai_logic.h"

namespace fight {

InputCommand RandomAIController::readCommand(FightSim& sim, int player) { return RandomAiLogic::decide(sim, player); }

}  // namespace fight
