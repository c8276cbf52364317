// MoveSelector: which move a fighter's input starts, read from its input
// history. Priority: the super (both punches within 2 steps, full gauge),
// then the motions (the one that ended last; dp before qcf / qcb when they
// end on the same step), then a throw (light punch and light kick within 2
// steps; back held for the back throw), then the special button (alone: the
// first special, with back the second, with forward the third, with down
// the fourth), then normals by the newest press (heavier first when pressed
// together; a command normal when its direction is held). Only buffered
// presses count.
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
  // The special the special button starts in `stance` with the direction of
  // `slot` (0 none, 1 back, 2 forward, 3 down), or -1: the slot-th special
  // that fits the stance, the first when there are fewer.
  static int specialForButton(const FighterData& data, MoveStance stance, std::size_t slot);
};

}  // namespace fight
