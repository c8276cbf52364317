// ProjectileState: one projectile in flight, as a plain value. Each fighter
// has one slot, so a fighter has at most one projectile out. Its damage and
// boxes come from the move that threw it (FighterData).
#pragma once

#include <cstdint>
#include <type_traits>

#include "fight/sim/fixed.h"

namespace fight {

struct ProjectileState {
  Fixed x = 0;
  Fixed y = 0;
  Fixed vx = 0;                 // units per step, signed
  std::int16_t move = -1;       // the thrower's move index
  std::uint16_t stepsLeft = 0;  // life left in steps
  std::uint16_t age = 0;        // steps in flight
  std::uint8_t active = 0;
  std::uint8_t reserved = 0;

  bool inFlight() const { return active != 0; }
};

static_assert(std::is_trivially_copyable_v<ProjectileState>);

}  // namespace fight
