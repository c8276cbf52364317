/*
 * Plays a fighter from a queue of planned steps. Each call may drop the queue, refills it when it
 * is empty and the fighter can act, and then sends one step. Plans are written relative to the
 * fighter's facing and converted to world directions only on sending. Weighted draws from one
 * seeded generator choose the action, the move and the air blow, so the order of draws affects
 * everything after them.
 */
#include "game/battle/shadow_ai_logic.h"

#include "fight/sim/fight_sim.h"

namespace velkan {
namespace {

using fight::Button;
using fight::FighterMode;
using fight::HabitAction;

constexpr std::uint8_t kLp = fight::buttonBit(Button::LightPunch);
constexpr std::uint8_t kHp = fight::buttonBit(Button::HeavyPunch);
constexpr std::uint8_t kLk = fight::buttonBit(Button::LightKick);

// The one button a move is entered with: its lowest.
std::uint8_t pressFor(const fight::Move& m) {
  if (m.input.super) return kLp | kHp;
  if (m.input.throwInput != 0) return kLp | kLk;
  const std::uint8_t b = m.input.buttons;
  // Keeps the lowest set bit: for 6 (binary 110), -6 as a byte is 250, and 6 & 250 is 2. A mask of
  // 0 stays 0, which marks a move that cannot be pressed.
  return static_cast<std::uint8_t>(b & static_cast<std::uint8_t>(-b));
}

// Whether `self` can begin move `m` now (stance, gauge).
bool enterable(const fight::Move& m, const fight::FighterState& self) {
  if (m.input.super && self.gauge < fight::kSuperCost) return false;
  // Air moves are left out because moves are picked on the ground; air blows are planned with the
  // jump instead.
  return m.input.stance != fight::MoveStance::Air && pressFor(m) != 0;
}

}  // namespace

ShadowAiLogic::ShadowAiLogic(const ShadowProfile& profile, fight::FuzzyAiLogic fallback, std::uint64_t seed)
    : profile_(profile), fallback_(fallback), rng_(base::Random::forPurpose(seed, "fight.shadow")) {}

// A guard counts as free once its stun has run out, so a new action can be drawn straight from
// blocking.
bool ShadowAiLogic::freeToAct(const fight::FighterState& self) const {
  switch (self.mode) {
    case FighterMode::Idle:
    case FighterMode::WalkForward:
    case FighterMode::WalkBack:
    case FighterMode::Crouch:
      return true;
    case FighterMode::BlockStand:
    case FighterMode::BlockCrouch:
      return self.stunSteps == 0;
    default:
      return false;
  }
}

void ShadowAiLogic::hold(int steps, std::int8_t forward, std::int8_t y) {
  for (int i = 0; i < steps; ++i) plan_.push_back({forward, y, 0});
}

void ShadowAiLogic::planMove(int moveIndex, const fight::FighterData& data) {
  const fight::Move& m = data.moves[static_cast<std::size_t>(moveIndex)];
  const std::uint8_t press = pressFor(m);
  const std::int8_t y = m.input.stance == fight::MoveStance::Crouch ? -1 : 0;
  const std::int8_t dir = m.input.throwInput < 0 ? -1 : m.input.direction;
  // A motion takes three steps, with the button on the last. Qcf is down, down-forward, then
  // forward with the press; a move without a motion needs a single step.
  switch (m.input.motion) {
    case fight::Motion::Qcf:
      plan_.insert(plan_.end(), {{0, -1, 0}, {1, -1, 0}, {1, 0, press}});
      break;
    case fight::Motion::Qcb:
      plan_.insert(plan_.end(), {{0, -1, 0}, {-1, -1, 0}, {-1, 0, press}});
      break;
    case fight::Motion::Dp:
      plan_.insert(plan_.end(), {{1, 0, 0}, {0, -1, 0}, {1, -1, press}});
      break;
    default:
      plan_.push_back({dir, y, press});
      break;
  }
}

void ShadowAiLogic::planJump(bool forward, const ShadowJumpHabit& habit, const fight::FighterData& data) {
  plan_.push_back({static_cast<std::int8_t>(forward ? 1 : 0), 1, 0});
  // Throws a blow as often as the player did: with 10 jumps and 4 blows, draws 0 to 3 of 0 to 9 go
  // on and the other six leave the jump empty. Testing for zero jumps first avoids drawing from an
  // empty range.
  if (habit.jumps == 0 || rng_.below(habit.jumps) >= habit.blows) return;
  // The air blow, after the player's usual delay (the jump start included).
  std::uint32_t total = 0;
  for (std::uint32_t c : habit.airMoves) total += c;
  if (total == 0) return;
  // Weighted pick: with counts 0, 3, 1 the total is 4. A draw of 3 passes index 0, drops to 0
  // after index 1 and lands on index 2.
  std::uint32_t pick = rng_.below(total);
  int move = 0;
  for (std::size_t i = 0; i < habit.airMoves.size(); ++i) {
    if (pick < habit.airMoves[i]) {
      move = static_cast<int>(i);
      break;
    }
    pick -= habit.airMoves[i];
  }
  // The average delay in whole steps: a sum of 50 over 4 blows gives 12, and so 14 neutral steps
  // before the press.
  const int delay = static_cast<int>(habit.delaySum / std::max<std::uint32_t>(habit.blows, 1));
  hold(std::max(delay + 2, 1), 0, 0);  // JumpStart's steps come before the delay counts
  plan_.push_back({0, 0, pressFor(data.moves[static_cast<std::size_t>(move)])});
}

int ShadowAiLogic::pickMove(const std::vector<std::uint32_t>& counts, HabitAction kind, const fight::FightSim& sim,
                            int player) {
  const fight::FighterData& data = sim.data(player);
  const fight::FighterState& self = sim.fighter(player);
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // Counts are indexed like the fighter's move list, so they must not be longer than it. Only
    // moves that can be entered now add weight.
    if (enterable(data.moves[i], self)) total += counts[i];
  }
  if (total > 0) {
    std::uint32_t pick = rng_.below(total);
    for (std::size_t i = 0; i < counts.size(); ++i) {
      // Must skip exactly the moves left out of the total, or the draw would no longer match the
      // weights.
      if (!enterable(data.moves[i], self)) continue;
      if (pick < counts[i]) return static_cast<int>(i);
      pick -= counts[i];
    }
  }
  // Never seen: any of the hero's moves of that kind.
  std::vector<int> any;
  for (std::size_t i = 0; i < data.moves.size(); ++i) {
    if (enterable(data.moves[i], self) && fight::OpponentModel::actionOfMove(data, static_cast<int>(i)) == kind) {
      any.push_back(static_cast<int>(i));
    }
  }
  // -1 tells the caller that no move of this kind can be entered now.
  return any.empty() ? -1 : any[rng_.below(static_cast<std::uint32_t>(any.size()))];
}

void ShadowAiLogic::planAction(HabitAction action, const fight::FightSim& sim, int player) {
  // Only the walk, guard and pause cases set this again, so jumps and moves are not dropped when
  // the situation changes.
  interruptible_ = false;
  switch (action) {
    case HabitAction::Idle:
      interruptible_ = true;
      hold(kIdleSteps, 0, 0);
      return;
    case HabitAction::Forward:
      interruptible_ = true;
      hold(kMovementSteps, 1, 0);
      return;
    case HabitAction::Back:
      interruptible_ = true;
      hold(kMovementSteps, -1, 0);
      return;
    case HabitAction::Crouch:
      interruptible_ = true;
      hold(kMovementSteps, -1, -1);  // crouching guard
      return;
    case HabitAction::JumpForward:
      planJump(true, profile_.jumpForward, sim.data(player));
      return;
    case HabitAction::JumpOther:
      planJump(false, profile_.jumpOther, sim.data(player));
      return;
    default:
      break;
  }
  const int move = pickMove(profile_.moves[static_cast<std::size_t>(action)], action, sim, player);
  if (move < 0) {
    // Nothing could be entered, so it waits; the plan still gets steps, which keeps the queue from
    // staying empty after a decision.
    hold(kIdleSteps, 0, 0);
    return;
  }
  planMove(move, sim.data(player));
}

fight::InputCommand ShadowAiLogic::emit(const Planned& p, int facing) {
  Planned step = p;
  // A button still held from the last step would not be a new press.
  if ((step.buttons & lastButtons_) != 0) {
    plan_.push_front(step);
    step = {step.forward, step.y, 0};
  }
  lastButtons_ = step.buttons;
  // Forward times facing gives the world direction: forward 1 with facing -1 becomes -1.
  return fight::makeCommand(step.forward * facing, step.y, step.buttons);
}

fight::InputCommand ShadowAiLogic::decide(fight::FightSim& sim, int player) {
  const fight::FighterState& self = sim.fighter(player);
  const int situation = fight::OpponentModel::situationOf(sim.state(), player).index();
  const bool hit = self.mode == FighterMode::HitStun || self.mode == FighterMode::AirHit ||
                   self.mode == FighterMode::KnockDown || self.mode == FighterMode::Thrown;
  // Being hit drops any plan. A changed situation drops only an interruptible one, and only while
  // the fighter could start something else.
  if (hit || (interruptible_ && situation != planSituation_ && freeToAct(self))) plan_.clear();
  if (plan_.empty() && freeToAct(self)) {
    const fight::HabitSituation s = fight::HabitSituation::fromIndex(situation);
    if (profile_.model.observations(s) < kMinObservations) {
      ++fallbackDecisions_;
      // The fallback leaves the queue empty, so it is asked again on the next free step until the
      // situation has enough observations.
      interruptible_ = false;
      const fight::InputCommand c = fallback_.decide(sim, player);
      // Remembered so that a planned press following the fallback's is still released first.
      lastButtons_ = c.buttons;
      return c;
    }
    ++modelDecisions_;
    planAction(profile_.model.sample(s, rng_), sim, player);
    planSituation_ = situation;
  }
  if (plan_.empty()) {
    // Busy: a guard is held through the blockstring, anything else waits.
    lastButtons_ = 0;
    // Away from the opponent is the guard direction, hence the negated facing.
    if (self.mode == FighterMode::BlockStand) return fight::makeCommand(-self.facing, 0);
    if (self.mode == FighterMode::BlockCrouch) return fight::makeCommand(-self.facing, -1);
    return fight::makeCommand(0, 0);
  }
  const Planned next = plan_.front();
  // Removed before sending, because sending may put the step back at the front. Steps go out even
  // while the fighter is not free, which is how an air blow follows its jump.
  plan_.pop_front();
  return emit(next, self.facing);
}

}  // namespace velkan
