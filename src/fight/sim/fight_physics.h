// FightPhysics: the last part of a step: push boxes keep the two fighters
// apart (a fighter at the wall passes the push on to the other), both stay
// inside the stage bounds and at most kMaxSeparation units from each other.
#pragma once

#include "fight/sim/fight_state.h"
#include "fight/sim/fighter_data.h"
#include "fight/sim/stage_data.h"

namespace fight {

class FightPhysics {
 public:
  static constexpr float kMaxSeparation = 1000;
  // Fighters whose feet are further apart in height pass over each other.
  static constexpr float kPushHeight = 80;

  static void separate(FightState& state, const FightState& before, const FighterData& p1,
                       const FighterData& p2, const StageData& stage);
};

}  // namespace fight
