#pragma once
// PlayerController: one player's seat in the fight: a human input controller
// and a CPU input controller, and which of the two is in use (the player's
// computer-control switch in FightGlobals). The main object makes one per
// player; the battle sets the CPU controller.

#include "engine/component.h"
#include "engine/handle.h"
#include "fight/sim/input_command.h"
#include "fight/session/input_controller.h"

namespace fight {

class PlayerController : public engine::Component {
 public:
  explicit PlayerController(int player = 1) : player_(player) {}

  int player() const { return player_; }
  bool isCPU() const;

  void setHumanController(InputController* controller) { human_ = controller; }
  void setCpuController(InputController* controller) { cpu_ = controller; }
  InputController* humanController() const { return human_.get(); }
  InputController* cpuController() const { return cpu_.get(); }
  // The controller in use, or nullptr when that one is missing.
  InputController* activeController() const { return isCPU() ? cpuController() : humanController(); }

  // The controller in use exists and is ready.
  bool isReady() const;
  // The active controller's command; neutral when it is missing.
  InputCommand readCommand(FightSim& sim);

 private:
  int player_;
  engine::Handle<InputController> human_;
  engine::Handle<InputController> cpu_;
};

}  // namespace fight
