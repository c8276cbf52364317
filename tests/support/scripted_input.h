#pragma once
// ScriptedInput: a CPU input controller that plays a test's script, so a
// fight goes the way the test needs. Without a script it sends nothing.

#include <functional>

#include "fight/sim/fight_sim.h"
#include "fight/session/input_controller.h"

namespace test_support {

class ScriptedInput : public fight::InputController {
 public:
  std::function<fight::InputCommand(fight::FightSim&, int)> script;
  bool ready = true;
  bool isReady() const override { return ready; }
  fight::InputCommand readCommand(fight::FightSim& sim, int player) override {
    return script ? script(sim, player) : fight::InputCommand{};
  }
};

}  // namespace test_support
