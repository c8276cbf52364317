// MoveSelector: which move a fighter's input starts, read from its input
// history. Priority: the super (both punches within 2 steps, full gauge),
// then dp, then qcf / qcb motions, then the special button (alone: the
// first special, with back: the second), then normals by the newest press
// (heavier first when pressed together). Only buffered presses count.
#pragma once

#include <cstdint>
#include <span>

#include "fight/sim/fighter_data.h"
#include "fight/sim/fighter_state.h"

namespace fight {

struct MoveChoice {
  int move = -1;              // -1: nothing starts
  std::uint8_t consumed = 0;  // buttons the move uses up
};

class MoveSelector {
 public:
  // `stance` is where the fighter is (stand, crouch or air); `allowed`,
  // when given, limits the choice to those moves (a cancel list);
  // `projectileOut` bars projectile moves while one is in flight.
  static MoveChoice choose(const FighterData& data, const FighterState& fighter, MoveStance stance,
                           const std::span<const std::int16_t>* allowed, bool projectileOut);
};

}  // namespace fight
