// FighterState: everything that changes about one fighter during a fight,
// as a plain value: position and velocity, mode and the steps in it, the
// move running and its step, life, gauge, combo and juggle counters, stun,
// the input history, the AI's memory, and the modifiers the battle gives a
// fighter for the whole fight (damage taken, a once-per-fight recovery).
// The fight's checksum is a hash of these fields; copying the value saves a
// fighter, assigning it restores one. Constant data (moves, bones, boxes)
// lives in FighterData.
#pragma once

#include <cstdint>
#include <type_traits>

#include "fight/sim/fixed.h"
#include "fight/sim/ai_memory.h"
#include "fight/sim/fighter_mode.h"
#include "fight/sim/input_history.h"

namespace fight {

// Where a running move is: before, in or after its active steps.
enum class MovePhase : std::uint8_t { None = 0, Startup = 1, Active = 2, Recovery = 3 };

inline constexpr std::int32_t kFullDamagePermille = 1000;

// Once per fight, a fighter whose life falls below kLowLifePercent of its
// maximum without being knocked out recovers kLowLifeRecoveryPercent of it.
enum class LowLifeRecovery : std::uint8_t { None = 0, Ready = 1, Spent = 2 };
inline constexpr std::int32_t kLowLifePercent = 25;
inline constexpr std::int32_t kLowLifeRecoveryPercent = 25;

struct FighterState {
  // Flags.
  static constexpr std::uint8_t kAirMoveUsed = 1;  // one air attack per jump
  static constexpr std::uint8_t kCrouching = 2;    // was crouching when hit or blocking

  Fixed x = 0;  // units; the floor is y = 0
  Fixed y = 0;
  Fixed vx = 0;  // units per step
  Fixed vy = 0;
  std::int32_t life = 0;
  std::int32_t gauge = 0;       // 0..kMaxGauge
  std::int16_t move = -1;       // index into FighterData::moves, -1 none
  std::uint16_t moveStep = 0;   // steps since the move started (0 first)
  std::uint16_t modeSteps = 0;  // steps spent in the current mode
  std::uint16_t stunSteps = 0;  // hitstun, blockstun, knock-down left
  FighterMode mode = FighterMode::Idle;
  std::int8_t facing = 1;         // +1 right, -1 left
  std::uint8_t hitMask = 0;       // hit boxes of the move already spent
  std::uint8_t contact = 0;       // the move has hit or been blocked
  std::uint8_t comboHits = 0;     // hits taken in the current combo
  std::uint8_t juggleHits = 0;    // juggle hits taken in the current combo
  std::int8_t jumpDirection = 0;  // -1 back, 0 up, 1 forward (screen)
  std::uint8_t flags = 0;
  std::uint8_t basic = 0xFF;        // last BasicMove announced
  std::uint8_t hitFlash = 0;        // steps since last taking a hit (HUD)
  std::uint8_t throwProtect = 0;    // steps left in which a throw misses (after blockstun, wake-up)
  std::uint8_t comboMoveCount = 0;  // entries of comboMoves in use
  // The combo being taken: its damage, its steps since the first hit, and
  // the opponent's moves that hit in it (move index + 1, 0 for a projectile
  // hit of the move), so a move repeated in one combo scales harder.
  std::int32_t comboDamage = 0;
  std::uint16_t comboSteps = 0;
  std::int16_t thrownBy = -1;  // Thrown: the opponent's throw move
  std::uint8_t comboMoves[8] = {};
  Fixed pushVx = 0;  // pushback on the attacker, units per step (on the ground)
  // Fight-long modifiers the battle sets when the fight starts; a round
  // reset and a revive keep them, a fresh fight clears them.
  std::int32_t damageTakenPermille = kFullDamagePermille;  // damage taken, per mille of a blow's
  LowLifeRecovery lowLifeRecovery = LowLifeRecovery::None;
  std::uint8_t reserved2[7] = {};
  InputHistory history;
  AiMemory ai;

  bool grounded() const { return y <= 0 && !isAirborneMode(mode); }
};

inline constexpr std::int32_t kMaxGauge = 100;
inline constexpr std::int32_t kSuperCost = 100;

static_assert(std::is_trivially_copyable_v<FighterState>);

// Ends the combo a fighter was taking: its counts, damage, clock and moves.
inline void endCombo(FighterState& f) {
  f.comboHits = 0;
  f.juggleHits = 0;
  f.comboDamage = 0;
  f.comboSteps = 0;
  f.comboMoveCount = 0;
  for (std::uint8_t& m : f.comboMoves) m = 0;
}

}  // namespace fight
