/*
 * Plays a stored script as a player's input, handing it the fighter's current facing at each read.
 */
#include "fight/session/scripted_input_controller.h"

#include "fight/sim/fight_sim.h"

namespace fight {

void ScriptedInputController::setScript(InputScript script) {
  script_ = std::move(script);
  script_->rewind();
}

InputCommand ScriptedInputController::readCommand(FightSim& sim, int player) {
  if (!script_) return {};
  return script_->next(sim.fighter(player).facing);
}

}  // namespace fight
