#include "fight/ai/ai_planner.h"

#include <algorithm>

#include "fight/ai/frame_knowledge.h"
#include "fight/sim/move_selector.h"

namespace fight {

namespace {

// Appends commands to the plan in the AiMemory it refers to. Constructing one empties the plan and
// rewinds its position, so there should be one writer for each plan, passed by reference to the
// helpers.
class PlanWriter {
 public:
  explicit PlanWriter(AiMemory& m) : m_(m) {
    m_.planLength = 0;
    m_.planPos = 0;
  }
  // Writes the same command `times` times. A count of zero or less writes nothing, so callers can
  // pass a computed wait as it is; commands beyond kPlanSteps are dropped.
  void push(int forward, int y, std::uint8_t buttons = 0, int times = 1) {
    for (int i = 0; i < times && m_.planLength < AiMemory::kPlanSteps; ++i) {
      m_.plan[m_.planLength++] = makeCommand(forward, y, buttons);
    }
  }
  int length() const { return m_.planLength; }
  // Pads with neutral commands up to `steps` planned steps.
  void padTo(int steps) { push(0, 0, 0, std::max(0, steps - m_.planLength)); }

 private:
  AiMemory& m_;
};

// Takes the lowest button bit the move accepts, so a move that lists several buttons is entered
// with just one. An empty mask gives the special button.
std::uint8_t firstButton(const Move& m) {
  for (int b = 0; b < kButtonCount; ++b) {
    if (m.input.buttons & (1u << b)) return static_cast<std::uint8_t>(1u << b);
  }
  return buttonBit(Button::Special);
}

// The commands that enter move `index`'s input (motion and button).
void pushInput(PlanWriter& w, const FighterData& data, int index) {
  const Move& m = data.moves[static_cast<std::size_t>(index)];
  const std::uint8_t button = firstButton(m);
  // The super is tested before the motion: it is entered as both punches in one command, whatever
  // motion the move lists.
  if (m.input.super) {
    w.push(0, 0, buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch));
    return;
  }
  // Each motion takes three commands, one for each direction, with the button on the last so that
  // the press completes it. planCombo counts on this length when it times a follow-up.
  switch (m.input.motion) {
    case Motion::Qcf:
      w.push(0, -1);
      w.push(1, -1);
      w.push(1, 0, button);
      return;
    case Motion::Qcb:
      w.push(0, -1);
      w.push(-1, -1);
      w.push(-1, 0, button);
      return;
    case Motion::Dp:
      w.push(1, 0);
      w.push(0, -1);
      w.push(1, -1, button);
      return;
    case Motion::None:
      break;
  }
  // A negative throwInput holds back during the press; other non-zero values press the two buttons
  // in neutral.
  if (m.input.throwInput != 0) {
    w.push(m.input.throwInput < 0 ? -1 : 0, 0, buttonBit(Button::LightPunch) | buttonBit(Button::LightKick));
    return;
  }
  if (m.input.buttons == 0) {
    // Reached through the special button: neutral, back, forward or down
    // for its place among the specials of its stance.
    static constexpr int kSlotX[4] = {0, -1, 1, 0};
    // Asks the selector which special each slot gives and enters the direction of the slot that
    // gives this move; a match at slot 3, for instance, is down with the special button. When no
    // slot matches, the button is pressed in neutral.
    for (std::size_t slot = 0; slot < 4; ++slot) {
      if (MoveSelector::specialForButton(data, m.input.stance, slot) == index) {
        w.push(kSlotX[slot], slot == 3 ? -1 : 0, buttonBit(Button::Special));
        return;
      }
    }
    w.push(0, 0, buttonBit(Button::Special));
    return;
  }
  // Only the crouch is expressed in the command. An air move gets no jump here, so the fighter has
  // to be airborne already.
  w.push(m.input.direction, m.input.stance == MoveStance::Crouch ? -1 : 0, button);
}

// Returns the index of the first plain move in data order that accepts the button in this stance,
// or -1. Sharing one button bit is enough.
int findNormal(const FighterData& data, std::uint8_t button, MoveStance stance) {
  for (std::size_t i = 0; i < data.moves.size(); ++i) {
    const Move& m = data.moves[i];
    if (m.input.motion == Motion::None && !m.input.super && !m.input.special && (m.input.buttons & button) &&
        m.input.stance == stance) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A normal that cancels into something: the start of a combo string.
int comboStarter(const FighterData& data, AiMemory& m) {
  int candidates[8];
  int count = 0;
  // The array holds eight candidates, so moves after the eighth fit in data order are never drawn.
  for (std::size_t i = 0; i < data.moves.size() && count < 8; ++i) {
    const Move& mv = data.moves[i];
    if (!mv.cancels.empty() && !mv.input.special && !mv.input.super && mv.input.stance != MoveStance::Air) {
      candidates[count++] = static_cast<int>(i);
    }
  }
  if (count == 0) return -1;
  return candidates[m.rng.range(0, count)];
}

// A grounded move that hits `level` (and knocks down when `knockdown`),
// chosen at random among those that fit; -1 when the fighter has none.
int groundMoveHitting(const FighterData& data, HitLevel level, bool knockdown, AiMemory* m) {
  int found[8];
  int count = 0;
  for (std::size_t i = 0; i < data.moves.size() && count < 8; ++i) {
    const Move& mv = data.moves[i];
    if (mv.input.stance == MoveStance::Air || mv.input.super || mv.grab || mv.hitBoxes.empty()) continue;
    if (mv.hit != level || mv.knockdown != knockdown) continue;
    found[count++] = static_cast<int>(i);
  }
  if (count == 0) return -1;
  // Without a memory the first fit is returned and no random number is drawn, which lets
  // feasible() ask whether such a move exists without disturbing the fighter's random sequence.
  return m ? found[m->rng.range(0, count)] : found[0];
}

// Distance to the opponent in the newest perception.
int seenDistance(const AiMemory& m) {
  const int dx = m.seen[m.seenHead].dx;
  return dx < 0 ? -dx : dx;
}

// A forward jump with its air attack pressed at the top of the jump.
void planJumpIn(PlanWriter& w, const FighterData& data) {
  const std::uint8_t lk = buttonBit(Button::LightKick);
  const std::uint8_t hk = buttonBit(Button::HeavyKick);
  // Pressed at the top of the jump, the kick is out on the way down.
  const int kickAt = 3 + (data.jumpVelocity / data.gravity).whole();
  // The heavy kick is used when the fighter has one in the air; otherwise the light kick is
  // pressed without a check.
  const int jumpAttack = findNormal(data, hk, MoveStance::Air) >= 0 ? hk : lk;
  w.push(1, 1);
  // One jump command and kickAt - 1 forward ones come before the kick, which puts it at plan index
  // kickAt. With a jump velocity of 12 and a gravity of 1, kickAt is 15: the jump, 14 steps
  // forward, then the kick.
  w.push(1, 0, 0, kickAt - 1);
  w.push(0, 0, static_cast<std::uint8_t>(jumpAttack));
  w.push(0, 0, 0, 3);
}

// One quick normal, standing or crouching, held through its recovery.
void planPoke(PlanWriter& w, const FighterData& data, AiMemory& m) {
  const std::uint8_t lp = buttonBit(Button::LightPunch);
  static constexpr std::uint8_t kPokes[] = {buttonBit(Button::LightPunch), buttonBit(Button::LightKick),
                                            buttonBit(Button::HeavyKick), buttonBit(Button::LightKick)};
  // The light kick is listed twice: pick 1 is the standing one, pick 3 the crouching one.
  const int pick = m.rng.range(0, 4);
  const bool crouch = pick == 3;
  const int idx = findNormal(data, kPokes[pick], crouch ? MoveStance::Crouch : MoveStance::Stand);
  if (idx < 0) {
    w.push(0, 0, lp);
    return;
  }
  const Move& mv = data.moves[static_cast<std::size_t>(idx)];
  w.push(0, crouch ? -1 : 0, kPokes[pick]);
  // Keeps the stance while the move plays, for 18 steps at most so that a slow move does not
  // stretch the plan.
  w.push(0, crouch ? -1 : 0, 0, std::min(mv.totalSteps(), 18));
}

// A starter and, unless the difficulty fumbles it, a follow-up it cancels
// into.
void planCombo(PlanWriter& w, const FighterData& data, const FighterState& self, const AiDifficultyParams& params,
               AiMemory& m) {
  const std::uint8_t lp = buttonBit(Button::LightPunch);
  const std::uint8_t hp = buttonBit(Button::HeavyPunch);
  const int starter = comboStarter(data, m);
  // With no normal that cancels, two punches six steps apart take the place of the string.
  if (starter < 0) {
    w.push(0, 0, lp);
    w.push(0, 0, 0, 6);
    w.push(0, 0, hp);
    return;
  }
  const Move& mv = data.moves[static_cast<std::size_t>(starter)];
  pushInput(w, data, starter);
  // The roll comes after the starter is written, so a failed one still attacks and then merely
  // waits, up to 16 steps.
  if (!chancePermille(m.rng, params.comboReliability)) {
    w.push(0, 0, 0, std::min(mv.totalSteps(), 16));
    return;
  }
  // Prefer a follow-up fast enough to land while the hit still stuns,
  // and enter it so that its last command falls inside the cancel
  // window, just after the hit.
  int fast[8];
  int fastCount = 0;
  // A follow-up counts as fast when its reach plus two steps is below the starter's hitstun. With
  // a hitstun of 12, a startup of 9 passes (11 < 12) and one of 10 does not. A projectile is
  // measured from its spawn step instead, and a super is left out while the gauge cannot pay for
  // it.
  for (std::int16_t c : mv.cancels) {
    const Move& next = data.moves[static_cast<std::size_t>(c)];
    if (next.input.super && self.gauge < kSuperCost) continue;
    const int reach = next.projectile ? next.projectile->spawnStep + 2 : next.startup;
    if (reach + 2 < mv.hitstun && fastCount < 8) fast[fastCount++] = c;
  }
  // With no fast follow-up, one of all the listed cancels is drawn. The list cannot be empty,
  // since comboStarter picks only moves that have cancels.
  const int followUp = fastCount > 0
                           ? fast[m.rng.range(0, fastCount)]
                           : mv.cancels[static_cast<std::size_t>(m.rng.range(0, static_cast<int>(mv.cancels.size())))];
  const int hold = mv.input.stance == MoveStance::Crouch ? -1 : 0;
  // The 3 is the length of a motion. With a startup of 5 this waits 3 steps, so after a
  // one-command starter the button of a three-command motion falls 6 steps after the starter's,
  // one past its startup. A startup below 2 gives no wait.
  w.push(0, hold, 0, std::max(0, mv.startup + 1 - 3));
  pushInput(w, data, followUp);
  w.push(0, 0, 0, 4);
}

// Into reach, then a throw.
void planThrow(PlanWriter& w, const FighterData& data, AiMemory& m) {
  const std::uint8_t lp = buttonBit(Button::LightPunch);
  const std::uint8_t lk = buttonBit(Button::LightKick);
  // Walk into reach, then light punch and light kick (back now and then
  // for the back throw, or the fighter's command throw).
  const int walk = std::clamp((Fixed(seenDistance(m) - 55) / std::max(Fixed(1), data.walkSpeed)).whole(), 0, 16);
  // The steps cover the distance beyond 55 at walking speed: from 115 at a speed of 4 that is 60 /
  // 4 = 15 steps. Closer than 55 gives none, and 16 is the limit.
  w.push(1, 0, 0, walk);
  int command = -1;
  // The loop runs to the end, so the last grab among the specials is the one used.
  for (std::int16_t i : data.specials) {
    if (data.moves[static_cast<std::size_t>(i)].grab) command = i;
  }
  // A fighter with a command throw uses it 400 times in 1000. Without one the first test fails and
  // that draw is not made.
  if (command >= 0 && chancePermille(m.rng, 400)) {
    pushInput(w, data, command);
  } else {
    w.push(chancePermille(m.rng, 300) ? -1 : 0, 0, lp | lk);
  }
  w.push(0, 0, 0, 6);
}

}  // namespace

int AiPlanner::projectileMove(const FighterData& data) {
  for (std::int16_t i : data.specials) {
    if (data.moves[static_cast<std::size_t>(i)].projectile) return i;
  }
  return -1;
}

// Prefers a special with the Dp motion, then the crouching heavy punch, then the standing one; -1
// when the fighter has none of them.
int AiPlanner::antiAirMove(const FighterData& data) {
  for (std::int16_t i : data.specials) {
    if (data.moves[static_cast<std::size_t>(i)].input.motion == Motion::Dp) return i;
  }
  const int upper = findNormal(data, buttonBit(Button::HeavyPunch), MoveStance::Crouch);
  return upper >= 0 ? upper : findNormal(data, buttonBit(Button::HeavyPunch), MoveStance::Stand);
}

int AiPlanner::rushMove(const FighterData& data) {
  // The ground special (not a projectile, an uppercut or a grab) that
  // leaves its user least open when blocked.
  int best = -1;
  for (std::int16_t i : data.specials) {
    const Move& m = data.moves[static_cast<std::size_t>(i)];
    if (m.projectile || m.grab || m.input.motion == Motion::Dp || m.input.stance == MoveStance::Air) continue;
    if (best < 0 || FrameKnowledge::onBlock(m) > FrameKnowledge::onBlock(data.moves[static_cast<std::size_t>(best)])) {
      best = i;
    }
  }
  if (best >= 0) return best;
  return data.specials.empty() ? -1 : data.specials[0];
}

// Checks only what the move data, the gauge and a projectile already in flight can rule out.
// Distance and the opponent's state are not considered, and actions without a case of their own
// count as possible.
bool AiPlanner::feasible(AiAction action, const FighterData& data, const FighterState& self, bool projectileOut) {
  switch (action) {
    case AiAction::Projectile:
      return !projectileOut && projectileMove(data) >= 0;
    case AiAction::Special:
      return rushMove(data) >= 0;
    case AiAction::Super:
      return data.superMove >= 0 && self.gauge >= kSuperCost;
    case AiAction::Combo:
      return true;
    case AiAction::Throw:
      return data.throwMove(1) >= 0;
    case AiAction::Low:
      // Low asks for a move without knockdown and Sweep for one with it, so a single low move
      // never answers for both.
      return groundMoveHitting(data, HitLevel::Low, false, nullptr) >= 0;
    case AiAction::Overhead:
      return groundMoveHitting(data, HitLevel::Overhead, false, nullptr) >= 0;
    case AiAction::Sweep:
      return groundMoveHitting(data, HitLevel::Low, true, nullptr) >= 0;
    default:
      return true;
  }
}

namespace {

// The actions that are one move of the fighter's, then a short wait for it.
void planMove(PlanWriter& w, AiAction action, const FighterData& data, AiMemory& m) {
  switch (action) {
    case AiAction::Special:
    case AiAction::Projectile:
    case AiAction::AntiAir: {
      const int idx = action == AiAction::Special      ? AiPlanner::rushMove(data)
                      : action == AiAction::Projectile ? AiPlanner::projectileMove(data)
                                                       : AiPlanner::antiAirMove(data);
      // A fighter without the move gets only the neutral wait that follows.
      if (idx >= 0) pushInput(w, data, idx);
      w.push(0, 0, 0, action == AiAction::Projectile ? 8 : 6);
      break;
    }
    case AiAction::Super:
      if (data.superMove >= 0) pushInput(w, data, data.superMove);
      w.push(0, 0, 0, 10);
      break;
    case AiAction::Low:
    case AiAction::Overhead:
    case AiAction::Sweep: {
      const HitLevel level = action == AiAction::Overhead ? HitLevel::Overhead : HitLevel::Low;
      const int idx = groundMoveHitting(data, level, action == AiAction::Sweep, &m);
      // Leaving here keeps the plan empty, which feasible() rules out when it is asked first.
      if (idx < 0) break;
      const Move& mv = data.moves[static_cast<std::size_t>(idx)];
      pushInput(w, data, idx);
      w.push(0, mv.input.stance == MoveStance::Crouch ? -1 : 0, 0, std::min(mv.totalSteps(), 20));
      break;
    }
    default:
      break;
  }
}

}  // namespace

void AiPlanner::planMoveIndex(int index, AiAction action, const FighterData& data, AiMemory& m) {
  PlanWriter w(m);
  m.action = static_cast<std::uint8_t>(action);
  const Move& mv = data.moves[static_cast<std::size_t>(index)];
  pushInput(w, data, index);
  w.push(0, mv.input.stance == MoveStance::Crouch ? -1 : 0, 0, std::min(mv.totalSteps(), 20));
}

void AiPlanner::plan(AiAction action, const FighterData& data, const FighterState& self,
                     const AiDifficultyParams& params, AiMemory& m) {
  PlanWriter w(m);
  m.action = static_cast<std::uint8_t>(action);
  switch (action) {
    case AiAction::Wait:
      w.push(0, 0, 0, m.rng.rangeInclusive(3, 8));
      break;
    case AiAction::Approach:
      w.push(1, 0, 0, m.rng.rangeInclusive(6, 16));
      break;
    case AiAction::Retreat:
      w.push(-1, 0, 0, m.rng.rangeInclusive(6, 14));
      break;
    case AiAction::Block: {
      // Two draws in a fixed order: as arguments of one call their order
      // would be the compiler's choice.
      const bool crouch = chancePermille(m.rng, 500);
      const int steps = m.rng.rangeInclusive(8, 14);
      w.push(-1, crouch ? -1 : 0, 0, steps);
      break;
    }
    case AiAction::JumpIn:
      planJumpIn(w, data);
      break;
    case AiAction::Poke:
      planPoke(w, data, m);
      break;
    case AiAction::Combo:
      planCombo(w, data, self, params, m);
      break;
    case AiAction::Throw:
      planThrow(w, data, m);
      break;
    default:
      planMove(w, action, data, m);
      break;
  }
}

}  // namespace fight
