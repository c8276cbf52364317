// AiPlanner: turns the fuzzy AI's chosen action into a short sequence of
// commands in the fighter's AiMemory (fighter terms: x +1 is forward): a
// walk, a jump-in with its kick on the way down, a poke, a combo string
// whose cancel into a special is entered inside the cancel window, a motion
// with its button, a block, an anti-air, the super. It knows the fighter's
// moves from its data, so every fighter's AI plays its own move set.
#pragma once

#include "fight/ai/ai_difficulty.h"
#include "fight/sim/ai_memory.h"
#include "fight/ai/ai_rule_set.h"
#include "fight/sim/fighter_data.h"

namespace fight {

class AiPlanner {
 public:
  // Whether `action` can be planned for this fighter now.
  static bool feasible(AiAction action, const FighterData& data, const FighterState& self, bool projectileOut);
  // Writes the plan of `action` into `memory` (from its first command).
  static void plan(AiAction action, const FighterData& data, const FighterState& self, const AiDifficultyParams& params,
                   AiMemory& memory);

  // Writes the commands that enter move `index` (motion and button), then
  // neutral ones until the move is over, into `memory`.
  static void planMoveIndex(int index, AiAction action, const FighterData& data, AiMemory& memory);

  // The special moves the planner uses, by role (-1 when the fighter has none).
  static int projectileMove(const FighterData& data);
  static int antiAirMove(const FighterData& data);
  static int rushMove(const FighterData& data);
};

}  // namespace fight
