#pragma once
// ScriptedInputController: a CPU input controller that plays a player from
// an InputScript (a text file of runs of steps), so a simulation can put a
// scripted human, a blocker or a button masher against the AI. Without a
// script it sends neutral commands.

#include <optional>

#include "fight/session/input_controller.h"
#include "fight/sim/input_script.h"

namespace fight {

class ScriptedInputController : public InputController {
 public:
  // Plays `script` from its first line.
  void setScript(InputScript script);
  InputCommand readCommand(FightSim& sim, int player) override;

 private:
  std::optional<InputScript> script_;
};

}  // namespace fight
