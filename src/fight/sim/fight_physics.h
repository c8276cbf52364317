// FightPhysics: the last part of a step: push boxes keep the two fighters
// apart (a fighter at the wall passes the push on to the other), both stay
// inside the stage bounds and at most kMaxSeparation units from each other.
// The push boxes are each stance's own (FighterData): on the ground at least
// as wide as the hurt box, so grounded fighters never overlap; in the air
// narrower and higher, so a jump passes over a standing fighter and can
// cross up.
#pragma once

#include "fight/sim/fixed.h"
#include "fight/sim/fight_state.h"
#include "fight/sim/fighter_data.h"
#include "fight/sim/stage_data.h"

namespace fight {

class FightPhysics {
 public:
  static constexpr Fixed kMaxSeparation = 1000;

  static void separate(FightState& state, const FightState& before, const FighterData& p1, const FighterData& p2,
                       const StageData& stage);
};

}  // namespace fight
