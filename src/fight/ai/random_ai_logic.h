// RandomAiLogic: the random-input AI. It holds a random command for a
// random few steps, weighted towards walking and single attacks, and keeps
// what it holds in the fighter's AiMemory (drawing from its stream), so it
// is saved, restored and replayed with the fight.
#pragma once

#include "fight/sim/ai_memory.h"
#include "fight/sim/input_command.h"

namespace fight {

class FightSim;

class RandomAiLogic {
 public:
  // This step's command for `player` of `sim` (updates its AI memory).
  static InputCommand decide(FightSim& sim, int player);
  // The same on a bare memory, for a fighter facing `facing`.
  static InputCommand next(AiMemory& memory, int facing);
};

}  // namespace fight
