// FuzzyAiLogic: the decision part of the fuzzy AI (docs/ai.md). Every step
// it records what its fighter perceives in a 30-step history (AiMemory),
// learns its opponent's habits (OpponentModel), and acts on what it saw
// AiDifficultyParams::reactionSteps ago, in this order: a held throw is
// teched by chance; a move seen leaving the opponent open is punished with
// the best move that connects in time (FrameKnowledge); a jump-in is met by
// an anti-air timed to it or a standing guard; the guard is held through
// blockstun, against a blow seen starting, a projectile arriving, and by
// anticipation when the opponent is in reach to strike sooner than the AI
// could react (one draw per threat, its height from the opponent's
// habits); else the plan under way goes on, or a new action is drawn from
// the fuzzy rules (weighted by the behaviour and the difficulty's
// aggression), checked at the higher levels by playing the likeliest ones
// out in the simulation (AiLookahead), and planned as commands. Planned
// commands are now and then fumbled; an action chosen again and again
// loses its odds; through hitstop the AI holds its last command.
//
// The logic itself holds only its configuration; all memory is in the
// fighter's state, so one logic object can drive any number of fights, and
// every draw of the AI's generator happens in a fixed order.
#pragma once

#include <optional>

#include "fight/ai/ai_difficulty.h"
#include "fight/sim/ai_memory.h"
#include "fight/ai/ai_rule_set.h"
#include "fight/sim/fight_state.h"
#include "fight/sim/fighter_data.h"
#include "fight/sim/input_command.h"

namespace fight {

class FightSim;

class FuzzyAiLogic {
 public:
  FuzzyAiLogic() = default;
  FuzzyAiLogic(const AiRuleSet* rules, AiDifficulty difficulty, AiBehaviour behaviour);

  // nullptr selects AiRuleSet::fallback(). The set must outlive the logic.
  void setRules(const AiRuleSet* rules) { rules_ = rules; }
  void setDifficulty(AiDifficulty difficulty) { difficulty_ = difficulty; }
  void setBehaviour(AiBehaviour behaviour) { behaviour_ = behaviour; }
  const AiRuleSet& rules() const { return rules_ ? *rules_ : AiRuleSet::fallback(); }
  AiDifficulty difficulty() const { return difficulty_; }
  AiBehaviour behaviour() const { return behaviour_; }

  // This step's command for `player` of `sim` (updates its AI memory).
  InputCommand decide(FightSim& sim, int player) const;

  // What `player` perceives of `fight` this step.
  static Perception perceive(const FightState& fight, const FighterData& self, const FighterData& opponent, int player);
  // The memberships of every rule input for one perception; `history`, when
  // given, adds how much of the recent steps the opponent spent guarding
  // and jumping.
  std::array<std::int32_t, kAiInputCount> memberships(const Perception& seen, const FighterState& self,
                                                      const AiMemory* history = nullptr) const;
  // Desirability of each action after the behaviour's weighting.
  std::array<std::int32_t, kAiActionCount> desirability(const Perception& seen, const FighterState& self,
                                                        const AiMemory* history = nullptr) const;
  // Odds keep this share (per cent) for every time in a row an action was
  // chosen (divided by 2.5), so the AI does not repeat one move for long.
  static constexpr std::int64_t kRepeatKeepPercent = 40;

 private:
  // What one step's decision looks at.
  struct Turn {
    FightSim& sim;
    int player;
    const FighterState& self;
    const FighterState& opp;
    const FighterData& data;
    const FighterData& oppData;
    const AiDifficultyParams& params;
    AiMemory& m;
    const Perception& seen;  // the delayed view
    std::uint32_t step;      // the fight's step
  };

  InputCommand decideStep(FightSim& sim, int player) const;
  static InputCommand techThrow(const FighterState& self, const AiDifficultyParams& params, AiMemory& m);
  // A move seen to leave the opponent open: its best punisher that
  // connects in time (one roll per move).
  static std::optional<InputCommand> punish(const Turn& t);
  // A jump-in seen coming: an anti-air timed to its landing, or a standing
  // guard (one roll per jump).
  static std::optional<InputCommand> answerJump(const Turn& t);
  // The guard: through blockstun and a string, against a blow seen to
  // start, a projectile, and by anticipation when the opponent is in
  // reach (one roll per threat).
  std::optional<InputCommand> guard(const Turn& t) const;
  // The next planned command, now and then fumbled; a combo whose starter
  // whiffed is dropped before its follow-up (a hit confirm).
  static InputCommand nextPlanned(const FighterState& self, const FighterData& data, const AiDifficultyParams& params,
                                  AiMemory& m);
  // A feasible action drawn by desirability; `weights` gets every action's odds.
  AiAction chooseAction(const Perception& seen, const FighterState& self, const FighterData& data, bool projectileOut,
                        AiMemory& m, std::int64_t (&weights)[kAiActionCount]) const;
  // At the higher difficulties: the drawn action against the likeliest
  // others, each played out in the simulation (AiLookahead); the best.
  static AiAction lookAhead(const Turn& t, AiAction drawn, const std::int64_t (&weights)[kAiActionCount]);
  static void noteRepeat(AiAction action, AiMemory& m);

  const AiRuleSet* rules_ = nullptr;
  AiDifficulty difficulty_ = AiDifficulty::Normal;
  AiBehaviour behaviour_ = AiBehaviour::Balanced;
};

}  // namespace fight
