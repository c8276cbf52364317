// FightState: the whole simulation state of a fight as one plain value:
// both fighters, their projectiles, the step counter and the locks the
// battle sets. Saving a fight is copying this value; FightSim::restore puts
// it back. stateHash() (state_hash.h) is the step's checksum.
#pragma once

#include <cstdint>
#include <type_traits>

#include "fight/sim/fighter_state.h"
#include "fight/sim/projectile_state.h"

namespace fight {

struct FightState {
  FighterState fighters[2];          // player 1, player 2
  ProjectileState projectiles[2];    // the slot of each fighter
  std::uint32_t step = 0;            // steps simulated
  std::uint8_t inputsLocked = 0;     // commands are read as neutral
  std::uint8_t movementsLocked = 0;  // fighters may not walk or jump
  std::uint8_t damageLocked = 0;     // hits deal no damage (timer at 0)
  std::uint8_t hitstop = 0;          // steps left in which both fighters freeze (a hit's impact)
};

static_assert(std::is_trivially_copyable_v<FightState>);

}  // namespace fight
