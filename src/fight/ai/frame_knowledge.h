// FrameKnowledge: what a fighter's move data says about timing and reach,
// as a player learns it: how far a move reaches, how many steps it takes to
// enter and to come out, how long it leaves its user open after a whiff or
// a block, and which of a fighter's own moves punishes an opening from a
// distance. Read from FighterData only; nothing is cached.
#pragma once

#include "fight/sim/fighter_data.h"
#include "fight/sim/fighter_state.h"

namespace fight {

class FrameKnowledge {
 public:
  // How far in front of its user's position move `index`'s hit boxes reach
  // at their furthest (units; 0 for a move without hit boxes, the grab's
  // range for a throw, a long way for a projectile).
  static int reach(const FighterData& data, int index);
  // How low move `index`'s hit boxes reach at their lowest (units above the
  // floor): above a defender's hurt box they pass over it.
  static int lowestReach(const FighterData& data, int index);
  // Commands the AI needs to enter the move (a motion takes three).
  static int inputSteps(const Move& move);
  // Steps from the first command until the move's first active step.
  static int stepsToHit(const Move& move);
  // Steps until a fighter in `state` running its move can act again (0
  // when it is not attacking).
  static int stepsUntilFree(const FighterData& data, const FighterState& state);
  // The attacker's advantage on block and on whiff of move `index` (negative:
  // the defender acts first), hitstop left aside.
  static int onBlock(const Move& move);
  static int onWhiff(const Move& move);
  // The distance at which a blow reaches a defender's hurt box: the
  // defender's standing box's near half.
  static int hurtHalfWidth(const FighterData& defender);
  // The move of `self` that hits a defender `distance` units away within
  // `window` steps (from its first command), the most damaging of those,
  // fastest first at equal damage, and low enough for a crouching
  // defender's box when it crouches; the super only with a full gauge. -1
  // when none does.
  static int punisher(const FighterData& self, const FighterData& defender, int distance, int window, int gauge,
                      bool defenderCrouching = false);
  // How far the opponent's quick ground blows (those that hit within
  // `steps`) reach from its position: inside it, it may strike first.
  static int threatReach(const FighterData& attacker, int steps);
};

}  // namespace fight
