#pragma once
// InputController: a source of one player's commands, a component. The
// human one reads keys and the touch controls; the CPU ones (random AI,
// fuzzy AI) decide from the simulation. A player's PlayerController picks
// the human or the CPU one; the battle only steps while both players'
// controllers report ready.

#include "engine/component.h"
#include "fight/sim/input_command.h"

namespace fight {

class FightSim;

class InputController : public engine::Component {
 public:
  int player() const { return player_; }
  void setPlayer(int player) { player_ = player; }

  virtual bool isReady() const { return true; }
  // This step's command for `player`'s fighter in `sim` (called once per step).
  virtual InputCommand readCommand(FightSim& sim, int player) = 0;

 private:
  int player_ = 0;
};

}  // namespace fight
