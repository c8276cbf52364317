/*
 * Asks FightGlobals anew on each call whether the computer plays this seat, then forwards to that
 * input controller, so a switch counts from the next call.
 */
#include "fight/session/player_controller.h"

#include "fight/records/fight_globals.h"

namespace fight {

bool PlayerController::isCPU() const { return FightGlobals::getInstance().isCPU(player_); }

bool PlayerController::isReady() const {
  const InputController* controller = activeController();
  return controller && controller->isReady();
}

InputCommand PlayerController::readCommand(FightSim& sim) {
  InputController* controller = activeController();
  if (!controller) return {};
  return controller->readCommand(sim, player_);
}

}  // namespace fight
