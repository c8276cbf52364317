// AiMemory: what a computer-driven fighter remembers between steps, kept
// inside its FighterState so that saving, restoring and hashing the fight
// covers the AI too. The random AI uses the held command; the fuzzy AI uses
// the perception history and the plan. Both draw from the fighter's own
// random stream.
#pragma once

#include <cstdint>

#include "base/random.h"
#include "fight/sim/input_command.h"

namespace fight {

// One step of what a fighter saw of its opponent and of itself.
struct Perception {
  std::int16_t dx = 0;            // opponent x minus own x, in units
  std::int16_t oppHeight = 0;     // opponent's feet above the floor
  std::int16_t projectileDx = 0;  // nearest opponent projectile coming at us, minus own x
  std::uint8_t projectileComing = 0;
  std::uint8_t oppMode = 0;      // FighterMode
  std::uint8_t oppPhase = 0;     // MovePhase of the opponent's move
  std::uint8_t oppHitLevel = 0;  // HitLevel of the opponent's move
  std::uint8_t ownLife = 0;      // percent of maximum
  std::uint8_t oppLife = 0;      // percent of maximum
};
static_assert(sizeof(Perception) == 12);

// What an AI has counted of its opponent's habits (read and written by
// fight::OpponentModel, which documents it): how often the opponent chose
// each kind of action in each situation, and what the opponent was doing at
// the last step watched.
struct HabitTable {
  static constexpr int kSituations = 24;
  static constexpr int kActions = 14;
  std::uint8_t counts[kSituations * kActions] = {};
  std::int16_t lastMove = -1;         // the opponent's move at the last step watched
  std::uint16_t lastMoveStep = 0;     // and its step
  std::uint8_t lastMode = 0;          // FighterMode at the last step watched
  std::uint8_t lastSituation = 0;     // the situation at the last step watched
  std::uint8_t watched = 0;           // a step has been watched
  std::uint8_t reserved[5] = {};
};
static_assert(sizeof(HabitTable) == 348);

struct AiMemory {
  // What was seen this step and in each of the 30 before it.
  static constexpr int kPerceptionSteps = 31;
  static constexpr int kPlanSteps = 24;

  base::Random rng;
  Perception seen[kPerceptionSteps] = {};
  // Planned commands in fighter terms: x is +1 forward, -1 back; turned into
  // screen directions with the facing of the step they are sent in.
  InputCommand plan[kPlanSteps] = {};
  InputCommand held = {};      // random AI: the command being held
  std::uint8_t holdSteps = 0;  // random AI: steps left to hold it
  std::uint8_t seenHead = 0;   // newest perception
  std::uint8_t seenCount = 0;
  std::uint8_t planLength = 0;
  std::uint8_t planPos = 0;
  std::uint8_t action = 0;         // AiAction being carried out
  std::uint8_t blockSteps = 0;     // steps left of a block decision
  std::uint8_t blockCrouch = 0;    // that block's height
  std::uint8_t idleSteps = 0;      // steps until the next decision
  std::uint8_t threatLatch = 0;    // the threat in view has been answered
  std::uint8_t lastAction = 0xFF;  // fuzzy AI: the action decided last
  std::uint8_t repeatCount = 0;    // fuzzy AI: how many times in a row it was decided
  InputCommand lastCommand = {};   // fuzzy AI: the command sent last (held through hitstop)
  std::uint8_t reserved[2] = {};
  // Fuzzy AI: the opponent's habits, and one decision per threat or chance.
  HabitTable habits;
  std::uint32_t punishMark = 0;    // fight step at which the opponent's move last punished began
  std::uint32_t jumpMark = 0;      // fight step at which the jump last answered began
  std::uint8_t guardSteps = 0;     // steps left of an anticipated guard
  std::uint8_t guardHeight = 0;    // 0 standing, 1 crouching
  std::uint8_t threatRolled = 0;   // the opponent's threat in reach has been rolled for
  std::uint8_t searchSteps = 0;    // steps until the next look-ahead
  std::uint32_t blowMark = 0;      // fight step at which the opponent's blow last reacted to began
  std::uint8_t reserved3[4] = {};
};

}  // namespace fight
