/*
 * Guesses the outcome of one AI action by running both fighters forward from an estimated state.
 * seenState builds that state from the live fight, and playout loads it into a scratch simulation,
 * steps it and returns a score. Both sides act through command plans written by AiPlanner: the
 * AI's is written once, the opponent's is renewed from sampled habits whenever it runs out. Plans,
 * positions in them and the opponent's random stream live in the scratch simulation's AiMemory, so
 * each playout overwrites what the previous one left there.
 */
#include "fight/ai/ai_lookahead.h"

#include <algorithm>
#include <cstdlib>

#include "fight/ai/ai_planner.h"

namespace fight {

namespace {

// The opponent as last seen, where it was seen relative to the AI, on the
// ground and at rest (standing, or crouching when it was seen crouching).
void placeAsSeen(FighterState& opp, const FighterState& self, const Perception& seen) {
  // dx is a signed offset from the AI's present position, so the opponent moves along with any
  // step the AI has taken since.
  opp.x = self.x + Fixed(seen.dx);
  opp.y = 0;
  opp.vx = 0;
  opp.vy = 0;
  opp.move = -1;
  opp.moveStep = 0;
  opp.modeSteps = 0;
  opp.stunSteps = 0;
  opp.contact = 0;
  opp.hitMask = 0;
  const auto mode = static_cast<FighterMode>(seen.oppMode);
  // A crouching guard counts as crouching; every other mode, airborne and standing guard included,
  // becomes Idle to match the cleared height and speed.
  opp.mode = mode == FighterMode::Crouch || mode == FighterMode::BlockCrouch ? FighterMode::Crouch : FighterMode::Idle;
}

// Whether what the opponent is doing now began long enough ago to be seen.
bool seenAlready(const FighterState& opp, int reactionSteps) {
  // An attack is dated by its move step, any other mode by its time in that mode. With 12 reaction
  // steps, an attack at step 11 is still unseen and one at step 12 is seen.
  if (opp.mode == FighterMode::Attack) return opp.moveStep >= reactionSteps;
  return opp.modeSteps >= reactionSteps;
}

// Scaling to the fighter's own maximum makes unequal life bars comparable: 450 of 900 gives 500. A
// maximum of zero yields 0 instead of a division by zero.
std::int32_t lifePermille(const FighterState& f, const FighterData& d) {
  return d.lifePoints > 0 ? f.life * 1000 / d.lifePoints : 0;
}

}  // namespace

// The mapping is coarse: both jump habits become a forward jump-in, and Crouch becomes Block,
// which the planner holds low only about half the time.
AiAction AiLookahead::actionForHabit(HabitAction habit) {
  switch (habit) {
    case HabitAction::Idle:
      return AiAction::Wait;
    case HabitAction::Forward:
      return AiAction::Approach;
    case HabitAction::Back:
      return AiAction::Retreat;
    case HabitAction::Crouch:
      return AiAction::Block;
    case HabitAction::JumpForward:
    case HabitAction::JumpOther:
      return AiAction::JumpIn;
    case HabitAction::High:
      return AiAction::Poke;
    case HabitAction::Low:
      return AiAction::Low;
    case HabitAction::Overhead:
      return AiAction::Overhead;
    case HabitAction::Special:
      return AiAction::Special;
    case HabitAction::Reversal:
      return AiAction::AntiAir;
    case HabitAction::Projectile:
      return AiAction::Projectile;
    case HabitAction::Throw:
      return AiAction::Throw;
    case HabitAction::Super:
      return AiAction::Super;
  }
  return AiAction::Wait;
}

FightState AiLookahead::seenState(const FightSim& sim, int player, const Perception& seen, int reactionSteps) {
  FightState s = sim.state();
  const int i = player == 2 ? 1 : 0;
  FighterState& opp = s.fighters[1 - i];
  if (!seenAlready(opp, reactionSteps)) placeAsSeen(opp, s.fighters[i], seen);
  // A projectile too young to have been seen is not known yet.
  ProjectileState& proj = s.projectiles[1 - i];
  if (proj.inFlight() && proj.age < reactionSteps) proj = ProjectileState{};
  s.hitstop = 0;
  return s;
}

std::int32_t AiLookahead::playout(FightSim& scratch, const FightState& start, int player, AiAction action,
                                  const AiDifficultyParams& params, const OpponentModel& model, int steps,
                                  std::uint64_t salt) {
  scratch.restore(start);
  const int self = player == 2 ? 1 : 0;
  const int oppPlayer = 3 - player;
  AiMemory& mine = scratch.aiMemory(player);
  AiMemory& theirs = scratch.aiMemory(oppPlayer);
  // Habit choices and the planner's own draws for the opponent both use this stream, so it has to
  // be seeded before the first plan.
  theirs.rng = base::Random(salt, 0x9e3779b97f4a7c15ull);
  mine.idleSteps = 0;
  AiPlanner::plan(action, scratch.data(player), scratch.state().fighters[self], params, mine);
  // An empty plan makes the first pass of the loop sample a habit at once.
  theirs.planLength = theirs.planPos = 0;
  for (int t = 0; t < steps; ++t) {
    const FightState& s = scratch.state();
    const FighterState& me = s.fighters[self];
    const FighterState& them = s.fighters[1 - self];
    InputCommand mineCmd{}, theirCmd{};
    if (mine.planPos < mine.planLength) {
      mineCmd = mine.plan[mine.planPos++];
      // Plans count forward as +1, while the simulation takes stage directions, so x flips for a
      // fighter facing left. Facing is read anew each step because the fighters may switch sides
      // mid-plan.
      mineCmd.x = static_cast<std::int8_t>(mineCmd.x * (me.facing < 0 ? -1 : 1));
    }
    if (theirs.planPos >= theirs.planLength) {
      const HabitAction habit = model.sample(OpponentModel::situationOf(s, oppPlayer), theirs.rng);
      AiAction next = actionForHabit(habit);
      if (!AiPlanner::feasible(next, scratch.data(oppPlayer), them, s.projectiles[1 - self].inFlight())) {
        // A habit the fighter cannot carry out now, such as a super without gauge, becomes a short
        // wait.
        next = AiAction::Wait;
      }
      AiPlanner::plan(next, scratch.data(oppPlayer), them, params, theirs);
    }
    if (theirs.planPos < theirs.planLength) {
      theirCmd = theirs.plan[theirs.planPos++];
      theirCmd.x = static_cast<std::int8_t>(theirCmd.x * (them.facing < 0 ? -1 : 1));
    }
    if (player == 1) {
      scratch.step(mineCmd, theirCmd);
    } else {
      scratch.step(theirCmd, mineCmd);
    }
    if (scratch.state().fighters[0].life <= 0 || scratch.state().fighters[1].life <= 0) break;
  }
  const FightState& end = scratch.state();
  const FighterData& myData = scratch.data(player);
  const FighterData& theirData = scratch.data(oppPlayer);
  // Change in own life minus change in the opponent's: falling from 800 to 700 while the opponent
  // falls from 600 to 400 scores -100 + 200 = 100.
  std::int32_t score = (lifePermille(end.fighters[self], myData) - lifePermille(start.fighters[self], myData)) -
                       (lifePermille(end.fighters[1 - self], theirData) -
                        lifePermille(start.fighters[1 - self], theirData));
  // Place: a corner at the AI's back costs, one at the opponent's gains.
  const StageData& stage = scratch.stage();
  auto cornered = [&](const FighterState& f) {
    return std::min((f.x - stage.left).whole(), (stage.right - f.x).whole()) < 80;
  };
  // The weights differ, so with both fighters cornered the net is -10.
  if (cornered(end.fighters[self])) score -= 25;
  if (cornered(end.fighters[1 - self])) score += 15;
  if (end.fighters[self].mode == FighterMode::KnockDown) score -= 30;
  if (end.fighters[1 - self].mode == FighterMode::KnockDown) score += 30;
  return score;
}

}  // namespace fight
