// OpponentModel: what one fighter tends to do, learnt by watching it: a
// frequency table of its actions (HabitAction) in each situation
// (HabitSituation: how far apart the two fighters are, and what just
// happened: the other fighter attacking, recovering, jumping, stunned or
// blocking, a projectile coming, the watched fighter just out of blockstun
// or up from a knock-down). The fuzzy AI keeps one of its opponent in its
// memory during a fight, guards by it and looks ahead with it; the same
// model trained on a player's replays gives a shadow that acts like him
// (sample()).
//
// Training from a replay: load the replay (Replay::load) and the fighter
// data of both its fighters (by Replay::fighter1 / fighter2) and its stage,
// then call train(replay, data1, data2, stage, player) with the player (1
// or 2) whose habits to learn; it plays the replay into a FightSim one step
// at a time and watches that player after every step, so the situations
// and actions are exactly those of the fight as it was played. Calling it
// for several replays adds them up (older counts fade: a situation whose
// counts add up to kFadeTotal has them all halved). A list of
// states from any other source trains the same way (train(states, ...)),
// and an AI watches one step at a time (watch()).
//
// The table is a plain value (HabitTable, kept in the fighter's AI memory
// so a fight with its AIs stays one copyable, hashable value); the model
// wraps one by value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/random.h"
#include "fight/sim/ai_memory.h"
#include "fight/sim/fight_state.h"
#include "fight/sim/fighter_data.h"

namespace fight {

class Replay;
struct StageData;

// What a fighter chooses to do, in kinds that matter to its opponent.
enum class HabitAction : std::uint8_t {
  Idle = 0,     // stands still
  Forward,      // walks in
  Back,         // walks back or guards standing
  Crouch,       // crouches or guards crouching
  JumpForward,  // jumps in
  JumpOther,    // jumps up or back
  High,         // a ground blow that hits high
  Low,          // a ground blow that hits low
  Overhead,     // a ground blow that hits overhead
  Special,      // a special move
  Reversal,     // a special that starts invulnerable (an uppercut)
  Projectile,   // throws a projectile
  Throw,        // a throw or command grab
  Super,
};
inline constexpr int kHabitActionCount = HabitTable::kActions;
static_assert(static_cast<int>(HabitAction::Super) + 1 == kHabitActionCount);

// Whether an action is a blow the opponent must guard (a jump-in included).
bool habitActionAttacks(HabitAction action);
std::string_view habitActionName(HabitAction action);

// Distance between the two fighters, in buckets.
enum class HabitRange : std::uint8_t { Close = 0, Mid = 1, Far = 2 };
inline constexpr int kHabitRangeCount = 3;
inline constexpr int kHabitCloseRange = 140;  // units between the fighters' positions
inline constexpr int kHabitMidRange = 320;

// What just happened, seen from the watched fighter (the first that applies).
enum class HabitContext : std::uint8_t {
  Neutral = 0,
  ProjectileComing,  // the other's projectile flies at it
  JustRecovered,     // just out of blockstun or up from a knock-down
  OtherAttacking,    // the other's move is starting or active
  OtherRecovering,   // the other's move is recovering, or the other is landing
  OtherAirborne,     // the other is jumping
  OtherHit,          // the other is in hitstun or knocked down
  OtherBlocking,     // the other is in blockstun
};
inline constexpr int kHabitContextCount = 8;
static_assert(kHabitRangeCount * kHabitContextCount == HabitTable::kSituations);

struct HabitSituation {
  HabitRange range = HabitRange::Mid;
  HabitContext context = HabitContext::Neutral;
  int index() const { return static_cast<int>(range) * kHabitContextCount + static_cast<int>(context); }
  static HabitSituation fromIndex(int index);
  bool operator==(const HabitSituation&) const = default;
};

class OpponentModel {
 public:
  // Chances are per mille, one entry per HabitAction.
  using Distribution = std::array<std::int32_t, kHabitActionCount>;

  OpponentModel() = default;
  explicit OpponentModel(const HabitTable& table) : table_(table) {}
  const HabitTable& table() const { return table_; }

  // The situation of fighter `player` (1 or 2) in `state`.
  static HabitSituation situationOf(const FightState& state, int player);
  static HabitRange rangeOf(int distance);
  // The action fighter `player` began between two consecutive states, if
  // it began one (a movement counts once it has been held a few steps).
  // `data` is that fighter's.
  static std::optional<HabitAction> actionOf(const FighterState& before, const FighterState& after,
                                             const FighterData& data);
  // The kind of action move `index` of `data` is.
  static HabitAction actionOfMove(const FighterData& data, int index);

  // Counts `action` in `situation`.
  void observe(HabitSituation situation, HabitAction action);
  // Watches fighter `player` in the state after a step: counts what it began
  // since the last state watched, in the situation of that state.
  void watch(const FightState& state, const FighterData& data, int player);
  // Forgets what was last watched (the next watch() only sets a start).
  void restartWatch();
  // Watches a whole sequence of consecutive states.
  void train(std::span<const FightState> states, const FighterData& data, int player);
  // Plays `replay` with the fighters' data and its stage and watches
  // `player` at every step.
  void train(const Replay& replay, const FighterData& player1, const FighterData& player2, const StageData& stage,
             int player);

  // How many actions were counted in `situation` (recent ones weigh more).
  int observations(HabitSituation situation) const;
  // The chance of each action in `situation`; a situation with few
  // counts leans on its range's, then on everything seen, then on a broad
  // prior, so it is never empty.
  Distribution distribution(HabitSituation situation) const;
  // The share of blows to guard against (habitActionAttacks) in `situation`.
  std::int32_t attackChance(HabitSituation situation) const;
  // One action drawn from distribution(situation) with one draw of `rng`.
  HabitAction sample(HabitSituation situation, base::Random& rng) const;

  // Steps a movement is held before it counts, and after which it counts again.
  static constexpr int kMovementCountsAfter = 4;
  static constexpr int kMovementRecountSteps = 16;
  // A situation whose counts add up to this has them all halved before the
  // next is counted, so recent habits outweigh old ones.
  static constexpr int kFadeTotal = 120;

 private:
  int countsIn(int situation, std::array<std::int32_t, kHabitActionCount>& out) const;
  HabitTable table_;
};

}  // namespace fight
