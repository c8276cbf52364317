// HitRules: the rules that decide what a blow does, as pure functions:
// whether a fighter can be hit at all, whether it blocks (holding away from
// the blow's source on the ground while not attacking, at the right
// height), the damage of the n-th hit of a combo, the damage a defender
// takes of it and the juggle limit.
#pragma once

#include <cstdint>

#include "fight/sim/fighter_state.h"
#include "fight/sim/input_command.h"
#include "fight/sim/move.h"

namespace fight {

class HitRules {
 public:
  static constexpr int kMaxJuggleHits = 3;
  static constexpr int kMinComboScalePercent = 40;

  // Damage of the n-th hit of a combo (n from 1): damage x max(0.4, 1 -
  // 0.1 (n - 1)), rounded down, computed in whole percent so that no
  // rounding of 0.1 can move a result.
  static std::int32_t scaledDamage(std::int32_t damage, int comboHit);
  // Damage a defender takes of a blow's `damage` (a hit after its combo
  // scaling, or chip) at `permille` of full damage: rounded down, yet never
  // below 1 for a blow that deals at least 1.
  static std::int32_t takenDamage(std::int32_t damage, std::int32_t permille);

  // Whether a block at this height stops a blow of `level`.
  static bool heightBlocks(HitLevel level, bool crouching);
  // The direction away from a blow coming from `sourceX` (+1 right, -1
  // left); straight above the defender counts as from the front.
  static int awayFrom(const FighterState& defender, float sourceX);
  // Whether `defender`, holding `command`, blocks a blow of `level` from
  // `sourceX`.
  static bool blocks(const FighterState& defender, InputCommand command, float sourceX,
                     HitLevel level);
  // Whether the defender can be touched at all (not knocked down, waking up,
  // knocked out, in an intro or outro, or in invulnerable steps).
  static bool hittable(const FighterState& defender, bool invulnerableNow);
  // Whether a blow may land on a defender in AirHit.
  static bool juggleAllowed(const FighterState& defender, bool moveJuggles);
  // Whether a hit now continues a combo.
  static bool continuesCombo(const FighterState& defender) {
    return defender.mode == FighterMode::HitStun || defender.mode == FighterMode::AirHit;
  }
};

}  // namespace fight
