// HitRules: the rules that decide what a blow does, as pure functions:
// whether a fighter can be hit at all, whether it blocks (holding away from
// the blow's source on the ground while not attacking, at the right
// height), the damage of the n-th hit of a combo, the damage a defender
// takes of it and the juggle limit.
#pragma once

#include <cstdint>

#include "fight/sim/fixed.h"
#include "fight/sim/fighter_state.h"
#include "fight/sim/input_command.h"
#include "fight/sim/move.h"

namespace fight {

class HitRules {
 public:
  static constexpr int kMaxJuggleHits = 3;
  static constexpr int kMinComboScalePercent = 40;
  // A move repeated in one combo: each earlier use takes this much more of
  // its damage and of its hitstun.
  static constexpr int kRepeatScalePercent = 20;
  static constexpr int kRepeatHitstunSteps = 4;
  // Hitstun shrinks by this for every earlier hit of the combo.
  static constexpr int kHitstunDecayPerHit = 1;
  // The combo clock: a hit this many steps after the combo's first one
  // stuns for one step only, so the defender recovers (2.5 s at 60 steps/s).
  static constexpr int kComboClockSteps = 150;
  // No combo takes more than this share of a full life bar: the hit that
  // reaches it deals only what is left and knocks down.
  static constexpr int kMaxComboDamagePercent = 60;
  // A counter hit (during the defender's start-up) deals more and stuns longer.
  static constexpr int kCounterDamagePercent = 125;
  static constexpr int kCounterHitstunSteps = 4;

  // Damage of the n-th hit of a combo (n from 1) of a move used `repeats`
  // times before in the same combo: damage x max(floor, 1 - 0.1 (n - 1) -
  // 0.2 repeats), the floor 0.4 less 0.1 per repeat (at least 0.1), rounded
  // down, computed in whole percent so that no rounding of 0.1 can move a
  // result.
  static std::int32_t scaledDamage(std::int32_t damage, int comboHit, int repeats = 0);
  // Hitstun of the n-th hit of a combo `comboSteps` steps after its first
  // hit, of a move used `repeats` times before in it: at least 1.
  static std::uint16_t decayedHitstun(std::uint16_t hitstun, int comboHit, int repeats, int comboSteps);
  // Whether a grounded throw may take hold of `defender` (not airborne, not
  // in hit- or blockstun, not down or just up, not already held).
  static bool throwable(const FighterState& defender, bool invulnerableNow);
  // Damage a defender takes of a blow's `damage` (a hit after its combo
  // scaling, or chip) at `permille` of full damage: rounded down, yet never
  // below 1 for a blow that deals at least 1.
  static std::int32_t takenDamage(std::int32_t damage, std::int32_t permille);

  // Whether a block at this height stops a blow of `level`.
  static bool heightBlocks(HitLevel level, bool crouching);
  // The direction away from a blow coming from `sourceX` (+1 right, -1
  // left); straight above the defender counts as from the front.
  static int awayFrom(const FighterState& defender, Fixed sourceX);
  // Whether `defender`, holding `command`, blocks a blow of `level` from
  // `sourceX`.
  static bool blocks(const FighterState& defender, InputCommand command, Fixed sourceX, HitLevel level);
  // Whether the defender can be touched at all (not knocked down, waking up,
  // knocked out, in an intro or outro, or in invulnerable steps).
  static bool hittable(const FighterState& defender, bool invulnerableNow);
  // Whether a blow may land on a defender in AirHit (a juggle move, fewer
  // than kMaxJuggleHits juggles, within the combo clock).
  static bool juggleAllowed(const FighterState& defender, bool moveJuggles);
  // Whether a hit now continues a combo.
  static bool continuesCombo(const FighterState& defender) {
    return defender.mode == FighterMode::HitStun || defender.mode == FighterMode::AirHit;
  }
};

}  // namespace fight
