#pragma once
// ShadowAiLogic: plays a fighter the way a ShadowProfile says its player
// does. Whenever the fighter is free to act it looks at the situation
// (fight::OpponentModel::situationOf: range and what just happened), draws
// one action from the player's frequencies in that situation and turns it
// into commands: a walk or a guard held for a while, a jump (with the air
// blow the player tends to throw in it, as many steps after leaving the
// ground as he does), or one of the hero's moves of the drawn kind, chosen
// as often as the player chose each. A guard drawn while the opponent
// attacks is held through the blockstring. Where the profile has seen too
// little of a situation (fewer than kMinObservations actions) the normal
// CPU (the fuzzy AI given) decides instead, so the Shadow still guards and
// moves sensibly in situations its player never met.
//
// The logic keeps its plan in itself, not in the fight state: a Shadow
// fight replays from its commands like any other fight.

#include <cstdint>
#include <deque>

#include "base/random.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "game/battle/shadow_profile.h"

namespace velkan {

class ShadowAiLogic {
 public:
  static constexpr int kMinObservations = 3;
  // Steps a drawn walk, guard or pause is held (then the next draw).
  static constexpr int kMovementSteps = fight::OpponentModel::kMovementRecountSteps;
  static constexpr int kIdleSteps = 8;

  // The profile must outlive the logic; `seed` seeds its draws.
  ShadowAiLogic(const ShadowProfile& profile, fight::FuzzyAiLogic fallback, std::uint64_t seed);

  // This step's command for `player` of `sim`.
  fight::InputCommand decide(fight::FightSim& sim, int player);

  // Decisions made from the profile and by the fallback so far.
  int modelDecisions() const { return modelDecisions_; }
  int fallbackDecisions() const { return fallbackDecisions_; }

 private:
  // One planned step in fighter terms (forward +1).
  struct Planned {
    std::int8_t forward = 0;
    std::int8_t y = 0;
    std::uint8_t buttons = 0;
  };

  bool freeToAct(const fight::FighterState& self) const;
  void planAction(fight::HabitAction action, const fight::FightSim& sim, int player);
  void planMove(int moveIndex, const fight::FighterData& data);
  void planJump(bool forward, const ShadowJumpHabit& habit, const fight::FighterData& data);
  int pickMove(const std::vector<std::uint32_t>& counts, fight::HabitAction kind, const fight::FightSim& sim,
               int player);
  void hold(int steps, std::int8_t forward, std::int8_t y);
  fight::InputCommand emit(const Planned& p, int facing);

  const ShadowProfile& profile_;
  fight::FuzzyAiLogic fallback_;
  base::Random rng_;
  std::deque<Planned> plan_;
  bool interruptible_ = false;  // a movement plan: drawn again when the situation changes
  int planSituation_ = -1;
  std::uint8_t lastButtons_ = 0;
  int modelDecisions_ = 0;
  int fallbackDecisions_ = 0;
};

}  // namespace velkan
