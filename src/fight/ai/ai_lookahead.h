// AiLookahead: the fuzzy AI's look-ahead at the higher difficulties. From
// the fight as the AI has seen it (its own fighter as it is; the opponent
// as it was a reaction time ago wherever it has changed since, so the
// search knows nothing a person could not), it plays a candidate action
// out in a copy of the simulation, the opponent acting as the opponent
// model says it tends to act in each situation, and scores what follows
// by both lives and the AI's place on the stage. The simulation is a
// cheap, copyable value, so a few short playouts per decision fit the
// step: a handful of candidates, one playout each, 30 to 40 steps.
#pragma once

#include <cstdint>

#include "fight/ai/ai_difficulty.h"
#include "fight/ai/ai_rule_set.h"
#include "fight/ai/opponent_model.h"
#include "fight/sim/fight_sim.h"

namespace fight {

class AiLookahead {
 public:
  // Steps one playout runs at `searchDepth` (0: no look-ahead).
  static int horizonSteps(int searchDepth) { return searchDepth <= 0 ? 0 : 20 + 10 * searchDepth; }
  // How many of the likeliest actions a decision weighs.
  static constexpr int kCandidates = 3;

  // The state the look-ahead of `player` starts from (see above).
  static FightState seenState(const FightSim& sim, int player, const Perception& seen, int reactionSteps);
  // Plays `action` out for `player` from `start` for `steps` steps in
  // `scratch` (a simulation of the same fighters and stage), the opponent
  // drawing its actions from `model` with a stream of `salt`; the score is
  // in per mille of a life bar (own life kept minus the opponent's), less
  // a penalty for ending in a corner or knocked down.
  static std::int32_t playout(FightSim& scratch, const FightState& start, int player, AiAction action,
                              const AiDifficultyParams& params, const OpponentModel& model, int steps,
                              std::uint64_t salt);
  // The action an opponent model's habit stands for, to play it out.
  static AiAction actionForHabit(HabitAction habit);
};

}  // namespace fight
