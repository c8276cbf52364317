#include "fight/ai/fuzzy_ai_logic.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "fight/ai/ai_lookahead.h"
#include "fight/ai/ai_planner.h"
#include "fight/ai/frame_knowledge.h"
#include "fight/ai/opponent_model.h"
#include "fight/sim/fight_sim.h"

namespace fight {

namespace {

constexpr int kProjectileGuardSteps = 30;
constexpr std::int32_t kLookaheadMargin = 20;  // per mille of a life bar
constexpr int kAntiAirHeight = 110;            // a jumper this low is met by the anti-air  // a projectile this many steps away is guarded
constexpr int kProjectileSeenRange = 600;  // a projectile's threat grows from this distance

// The limits sit just inside the 16-bit range, so a far-off position saturates instead of wrapping
// to the other side.
std::int16_t clamp16(Fixed v) { return static_cast<std::int16_t>(std::clamp(v.whole(), -32000, 32000)); }

// Multiplies before dividing, and the division truncates: 45 of 200 gives 22, and 1 of 1000 gives
// 0 although the fighter is still alive.
std::uint8_t percent(std::int32_t life, std::int32_t max) {
  if (max <= 0) return 0;
  return static_cast<std::uint8_t>(std::clamp(life * 100 / max, 0, 100));
}

// Offensive actions are weighted by the behaviour's aggression, defensive
// ones by its opposite.
// In per mille.
std::int32_t aggression(AiBehaviour b) {
  // desirability gives defensive actions 2000 minus this value, so the default of 1000 leaves both
  // kinds unchanged. A value above 2000 would turn defensive desirabilities negative.
  switch (b) {
    case AiBehaviour::VeryDefensive:
      return 600;
    case AiBehaviour::Defensive:
      return 800;
    case AiBehaviour::Aggressive:
      return 1200;
    case AiBehaviour::VeryAggressive:
      return 1450;
    default:
      return 1000;
  }
}

const Perception& delayedPerception(const AiMemory& m, int stepsAgo) {
  // Early in a fight the history is shorter than the delay, so the age is cut to what has been
  // recorded: with 3 steps seen and a delay of 10, the age becomes 2. Adding kPerceptionSteps
  // before the modulo keeps the index from going negative when the ring has wrapped.
  const int age = std::min(stepsAgo, std::max(0, m.seenCount - 1));
  return m.seen[(m.seenHead + AiMemory::kPerceptionSteps - age) % AiMemory::kPerceptionSteps];
}

// Gates new decisions and the start of a guard, but not the remaining commands of a plan, which
// have to go on while an attack is running.
bool canAct(const FighterState& f) {
  switch (f.mode) {
    case FighterMode::Idle:
    case FighterMode::WalkForward:
    case FighterMode::WalkBack:
    case FighterMode::Crouch:
    case FighterMode::Landing:
      return true;
    default:
      return false;
  }
}

// Walking, waiting and blocking may go on; only attacks count as repeats.
bool isMovement(AiAction a) {
  // noteRepeat ignores these actions altogether, so walking between two identical attacks does not
  // clear the repeat count.
  return a == AiAction::Wait || a == AiAction::Approach || a == AiAction::Retreat || a == AiAction::Block;
}

// Apply it once per command, as the last step; a second call would undo the mirroring.
InputCommand toScreen(InputCommand c, int facing) {
  c.x = static_cast<std::int8_t>(c.x * (facing < 0 ? -1 : 1));
  return c;
}

}  // namespace

FuzzyAiLogic::FuzzyAiLogic(const AiRuleSet* rules, AiDifficulty difficulty, AiBehaviour behaviour)
    : rules_(rules), difficulty_(difficulty), behaviour_(behaviour) {}

Perception FuzzyAiLogic::perceive(const FightState& fight, const FighterData& selfData, const FighterData& oppData,
                                  int player) {
  const int i = player == 2 ? 1 : 0;
  const FighterState& self = fight.fighters[i];
  const FighterState& opp = fight.fighters[1 - i];
  Perception p;
  p.dx = clamp16(opp.x - self.x);
  p.oppHeight = clamp16(opp.y);
  p.oppMode = static_cast<std::uint8_t>(opp.mode);
  // The phase and hit level keep their defaults unless an attack is running. The test for a
  // negative index must come before the lookup in moves.
  if (opp.mode == FighterMode::Attack && opp.move >= 0) {
    const Move& m = oppData.moves[static_cast<std::size_t>(opp.move)];
    p.oppPhase = static_cast<std::uint8_t>(m.phaseAt(opp.moveStep));
    p.oppHitLevel = static_cast<std::uint8_t>(m.hit);
  }
  const ProjectileState& proj = fight.projectiles[1 - i];
  // The product is positive only while the projectile moves towards this fighter. With the fighter
  // at 300, the projectile at 100 and a velocity of 5, it is 200 * 5; once the projectile has
  // passed, the difference changes sign and the threat ends.
  if (proj.inFlight() && (self.x - proj.x) * proj.vx > 0) {
    p.projectileComing = 1;
    p.projectileDx = clamp16(proj.x - self.x);
  }
  p.ownLife = percent(self.life, selfData.lifePoints);
  p.oppLife = percent(opp.life, oppData.lifePoints);
  return p;
}

// Shares of the remembered steps the opponent spent guarding (crouching,
// walking back, blocking) and in the air.
// In per mille.
void habits(const AiMemory& m, std::int32_t& guarding, std::int32_t& jumping) {
  int guard = 0, air = 0;
  // At least 1, so an empty history gives shares of 0 rather than a division by zero.
  const int n = std::max<int>(1, m.seenCount);
  for (int i = 0; i < m.seenCount; ++i) {
    const auto mode = static_cast<FighterMode>(m.seen[i].oppMode);
    guard += (mode == FighterMode::Crouch || mode == FighterMode::WalkBack || mode == FighterMode::BlockStand ||
              mode == FighterMode::BlockCrouch)
                 ? 1
                 : 0;
    air += (mode == FighterMode::JumpStart || isAirborneMode(mode) || m.seen[i].oppHeight > 0) ? 1 : 0;
  }
  guarding = guard * kFull / n;
  jumping = air * kFull / n;
}

std::array<std::int32_t, kAiInputCount> FuzzyAiLogic::memberships(const Perception& s, const FighterState& self,
                                                                  const AiMemory* history) const {
  const AiRuleSet& r = rules();
  // Starts at zero, so without a history the turtling and jumpy inputs stay 0 and rules that need
  // them have no strength.
  std::array<std::int32_t, kAiInputCount> in{};
  auto set = [&](AiInput i, std::int32_t v) { in[static_cast<std::size_t>(i)] = v; };
  auto whether = [](bool v) { return v ? kFull : 0; };
  const std::int32_t distance = std::abs(static_cast<std::int32_t>(s.dx));
  set(AiInput::DistanceClose, r.distanceClose(distance));
  set(AiInput::DistanceMid, r.distanceMid(distance));
  set(AiInput::DistanceFar, r.distanceFar(distance));
  const auto mode = static_cast<FighterMode>(s.oppMode);
  const auto phase = static_cast<MovePhase>(s.oppPhase);
  set(AiInput::OppAttacking, whether(phase == MovePhase::Startup || phase == MovePhase::Active));
  set(AiInput::OppRecovering, whether(phase == MovePhase::Recovery || mode == FighterMode::Landing));
  set(AiInput::OppBlocking, whether(mode == FighterMode::BlockStand || mode == FighterMode::BlockCrouch));
  set(AiInput::OppAirborne, whether(s.oppHeight > 0 || isAirborneMode(mode) || mode == FighterMode::JumpStart));
  set(AiInput::OppDown,
      whether(mode == FighterMode::KnockDown || mode == FighterMode::WakeUp || mode == FighterMode::HitStun));
  set(AiInput::ProjectileComing,
      s.projectileComing
          ? std::clamp(kFull - std::abs(static_cast<std::int32_t>(s.projectileDx)) * kFull / kProjectileSeenRange, 0,
                       kFull)
          : 0);
  set(AiInput::OwnLifeLow, r.lifeLow(s.ownLife));
  set(AiInput::OwnLifeMid, r.lifeMid(s.ownLife));
  set(AiInput::OwnLifeHigh, r.lifeHigh(s.ownLife));
  set(AiInput::OppLifeLow, r.lifeLow(s.oppLife));
  set(AiInput::OppLifeMid, r.lifeMid(s.oppLife));
  set(AiInput::OppLifeHigh, r.lifeHigh(s.oppLife));
  // The gauge is the live value, while both life shares come from the delayed perception.
  const std::int32_t gaugeFull = r.gaugeFull(self.gauge);
  set(AiInput::GaugeFull, gaugeFull);
  set(AiInput::GaugeEmpty, kFull - self.gauge * kFull / kMaxGauge);
  set(AiInput::Always, kFull);
  set(AiInput::OppCrouching, whether(mode == FighterMode::Crouch || mode == FighterMode::BlockCrouch));
  // Turtling rises from 0 at a guarding share of 300 to full at 700, so 500 gives (500 - 300) *
  // 1000 / 400 = 500. Jumpy has no lower threshold: 175 gives 500 and 350 is already full.
  if (history) {
    std::int32_t guarding = 0, jumping = 0;
    habits(*history, guarding, jumping);
    // Guarding most of the time is turtling; jumping a third of it is jumpy.
    set(AiInput::OppTurtling, std::clamp((guarding - 300) * kFull / 400, 0, kFull));
    set(AiInput::OppJumpy, std::clamp(jumping * kFull / 350, 0, kFull));
  }
  return in;
}

std::array<std::int32_t, kAiActionCount> FuzzyAiLogic::desirability(const Perception& seen, const FighterState& self,
                                                                    const AiMemory* history) const {
  std::array<std::int32_t, kAiActionCount> d = rules().evaluate(memberships(seen, self, history));
  // With 1200, an offensive action at 500 becomes 600 and a defensive one at 500 becomes 400.
  const std::int32_t a = aggression(behaviour_);
  for (int i = 0; i < kAiActionCount; ++i) {
    d[static_cast<std::size_t>(i)] =
        d[static_cast<std::size_t>(i)] * (aiActionIsOffensive(static_cast<AiAction>(i)) ? a : 2 * kFull - a) / kFull;
  }
  return d;
}

InputCommand FuzzyAiLogic::decide(FightSim& sim, int player) const {
  AiMemory& m = sim.aiMemory(player);
  // Through hitstop the fighters stand still: hold the last command and
  // keep the plan for when they move again.
  if (sim.state().hitstop > 0 && m.seenCount > 0) return m.lastCommand;
  m.lastCommand = decideStep(sim, player);
  return m.lastCommand;
}

// Held by a throw: one try at a tech, a few steps into the hold (a throw
// is too quick to see coming, so a tech is a guess, right by difficulty).
InputCommand FuzzyAiLogic::techThrow(const FighterState& self, const AiDifficultyParams& params, AiMemory& m) {
  const int techAt = 1 + std::min(params.reactionSteps / 6, 4);
  if (self.modeSteps == techAt && chancePermille(m.rng, params.techChance)) {
    return makeCommand(0, 0, buttonBit(Button::LightPunch) | buttonBit(Button::LightKick));
  }
  return {};
}

namespace {

// threatRolled bits: which threats in view have had their one roll.
constexpr std::uint8_t kReachRolled = 1;       // the opponent in reach
constexpr std::uint8_t kProjectileRolled = 2;  // a projectile coming
constexpr std::uint8_t kStringRolled = 4;      // this blockstun
constexpr std::uint8_t kJumpAntiAir = 8;       // the jump in view: answer with an anti-air
constexpr std::uint8_t kJumpGuard = 16;        // the jump in view: guard it standing

bool inBlockStun(const FighterState& f) {
  return f.mode == FighterMode::BlockStand || f.mode == FighterMode::BlockCrouch;
}

// Whether the opponent may be able to strike now, from what was seen: all
// but a move known to be still recovering (seen begun, so it is known by
// its frame data) and a knock-down too long to be over.
bool mayStrikeNow(const Perception& seen, const FighterState& opp, const FighterData& oppData, int reactionSteps) {
  if (opp.mode == FighterMode::Attack && opp.move >= 0 && opp.moveStep >= reactionSteps) {
    return oppData.moves[static_cast<std::size_t>(opp.move)].phaseAt(opp.moveStep) != MovePhase::Recovery;
  }
  const auto mode = static_cast<FighterMode>(seen.oppMode);
  return mode != FighterMode::KnockedOut && mode != FighterMode::Intro && mode != FighterMode::Outro;
}

// Modes from which the fighter will soon act: a guard held now is up the
// moment it does (a blow timed on its wake-up meets the guard).
bool aboutToAct(const FighterState& f) {
  return f.mode == FighterMode::WakeUp || f.mode == FighterMode::HitStun || f.mode == FighterMode::JumpStart;
}

InputCommand guardCommand(const FighterState& self, bool crouch) {
  return toScreen(makeCommand(-1, crouch ? -1 : 0), self.facing);
}

// The height to guard at against what this opponent does in `situation`:
// crouching unless its overheads outnumber its lows.
bool guardLow(const OpponentModel& model, HabitSituation situation) {
  const OpponentModel::Distribution d = model.distribution(situation);
  return d[static_cast<int>(HabitAction::Low)] >= d[static_cast<int>(HabitAction::Overhead)];
}

}  // namespace

std::optional<InputCommand> FuzzyAiLogic::punish(const Turn& t) {
  const FighterState& opp = t.opp;
  AiMemory& m = t.m;
  if (!canAct(t.self) || opp.mode != FighterMode::Attack || opp.move < 0) return std::nullopt;
  const Move& move = t.oppData.moves[static_cast<std::size_t>(opp.move)];
  // Only a move it has had time to see, now in its recovery.
  if (opp.moveStep < t.params.reactionSteps || move.phaseAt(opp.moveStep) != MovePhase::Recovery) return std::nullopt;
  const std::uint32_t mark = t.step - opp.moveStep + 1;
  if (m.punishMark == mark) return std::nullopt;
  const int window = FrameKnowledge::stepsUntilFree(t.oppData, opp);
  const int distance = std::abs((opp.x - t.self.x).whole());
  const bool crouching = move.input.stance == MoveStance::Crouch;
  const int index = FrameKnowledge::punisher(t.data, t.oppData, distance, window, t.self.gauge, crouching);
  if (index < 0) return std::nullopt;
  m.punishMark = mark;
  if (!chancePermille(m.rng, t.params.punishChance)) return std::nullopt;
  AiPlanner::planMoveIndex(index, AiAction::Poke, t.data, m);
  m.guardSteps = 0;
  m.idleSteps = 0;
  return toScreen(m.plan[m.planPos++], t.self.facing);
}

std::optional<InputCommand> FuzzyAiLogic::answerJump(const Turn& t) {
  const FighterState& opp = t.opp;
  AiMemory& m = t.m;
  // In the air: jumping, or attacking on the way (the same jump).
  const bool airAttack = opp.mode == FighterMode::Attack && opp.y > 0;
  if (opp.mode != FighterMode::Airborne && !airAttack) {
    m.threatRolled = static_cast<std::uint8_t>(m.threatRolled & ~(kJumpAntiAir | kJumpGuard));
    return std::nullopt;
  }
  // The jump began when it left JumpStart; it is seen a reaction later. An
  // air attack goes on with the jump already answered, if it was.
  const bool answered = (m.threatRolled & (kJumpAntiAir | kJumpGuard)) != 0;
  if (airAttack && !answered && opp.moveStep < t.params.reactionSteps) return std::nullopt;
  const int inAir = airAttack ? static_cast<int>(t.step - m.jumpMark) + 1 : opp.modeSteps + 3;
  if (!airAttack && inAir < t.params.reactionSteps) return std::nullopt;
  // Where and when it lands, from its arc.
  Fixed y = opp.y, vy = opp.vy;
  int steps = 0;
  while (y > 0 && steps < 120) {
    vy -= t.oppData.gravity;
    y += vy;
    ++steps;
  }
  const int landingGap = std::abs((opp.x + opp.vx * steps - t.self.x).whole());
  if (landingGap > 170) return std::nullopt;
  const std::uint32_t mark = airAttack ? (answered ? m.jumpMark : t.step) : t.step - static_cast<std::uint32_t>(inAir) + 1;
  if (m.jumpMark != mark) {
    m.jumpMark = mark;
    const bool antiAir = chancePermille(m.rng, t.params.antiAirReliability);
    const bool guard = !antiAir && chancePermille(m.rng, t.params.guardChance);
    m.threatRolled = static_cast<std::uint8_t>((m.threatRolled & ~(kJumpAntiAir | kJumpGuard)) |
                                               (antiAir ? kJumpAntiAir : 0) | (guard ? kJumpGuard : 0));
    if (antiAir || guard) m.planLength = m.planPos = 0;
  }
  if ((m.threatRolled & kJumpAntiAir) && canAct(t.self)) {
    const int move = AiPlanner::antiAirMove(t.data);
    if (move < 0) return std::nullopt;
    // Out in time to meet it as it comes into the anti-air's reach (or,
    // at the latest, as it lands).
    const int lead = FrameKnowledge::stepsToHit(t.data.moves[static_cast<std::size_t>(move)]) + 2;
    const int meetAt = FrameKnowledge::reach(t.data, move) + FrameKnowledge::hurtHalfWidth(t.oppData);
    int inReachIn = steps;
    Fixed ky = opp.y, kvy = opp.vy;
    for (int k = 0; k < steps; ++k) {
      if (std::abs((opp.x + opp.vx * k - t.self.x).whole()) <= meetAt && ky.whole() <= kAntiAirHeight) {
        inReachIn = k;
        break;
      }
      kvy -= t.oppData.gravity;
      ky += kvy;
    }
    if (inReachIn > lead) return InputCommand{};
    m.threatRolled = static_cast<std::uint8_t>(m.threatRolled & ~kJumpAntiAir);
    AiPlanner::planMoveIndex(move, AiAction::AntiAir, t.data, m);
    return toScreen(m.plan[m.planPos++], t.self.facing);
  }
  if ((m.threatRolled & kJumpGuard) && (canAct(t.self) || inBlockStun(t.self))) return guardCommand(t.self, false);
  return std::nullopt;
}

std::optional<InputCommand> FuzzyAiLogic::guard(const Turn& t) const {
  const FighterState& self = t.self;
  const FighterState& opp = t.opp;
  const Perception& seen = t.seen;
  AiMemory& m = t.m;
  const AiDifficultyParams& params = t.params;
  const OpponentModel model(m.habits);
  const HabitSituation situation = OpponentModel::situationOf(t.sim.state(), 3 - t.player);

  // Through blockstun the guard is held; after it, once in a while (one
  // roll each time), a little longer, in case the string goes on.
  if (inBlockStun(self)) {
    if (!(m.threatRolled & kStringRolled)) {
      m.threatRolled |= kStringRolled;
      m.guardSteps = 0;
      if (chancePermille(m.rng, params.guardChance)) {
        m.guardSteps = static_cast<std::uint8_t>(self.stunSteps + params.reactionSteps / 2 + 2);
        m.guardHeight = self.mode == FighterMode::BlockCrouch ? 1 : 0;
      }
      m.planLength = m.planPos = 0;
    }
    if (m.guardSteps > 0) --m.guardSteps;
    return guardCommand(self, self.mode == FighterMode::BlockCrouch);
  }
  m.threatRolled = static_cast<std::uint8_t>(m.threatRolled & ~kStringRolled);

  // A blow it has seen start that is not out yet: guard it at its height.
  if (opp.mode == FighterMode::Attack && opp.move >= 0 && opp.moveStep >= params.reactionSteps) {
    const Move& move = t.oppData.moves[static_cast<std::size_t>(opp.move)];
    const std::uint32_t mark = t.step - opp.moveStep + 1;
    const int gap = std::abs((opp.x - self.x).whole()) - FrameKnowledge::hurtHalfWidth(t.data);
    if (m.blowMark != mark && move.phaseAt(opp.moveStep) == MovePhase::Startup && !move.grab && !move.projectile &&
        gap <= FrameKnowledge::reach(t.oppData, opp.move) + 40) {
      m.blowMark = mark;
      if (chancePermille(m.rng, params.guardChance)) {
        m.guardSteps = static_cast<std::uint8_t>(move.startup - opp.moveStep + move.active + 2);
        m.guardHeight = move.hit == HitLevel::Low ? 1 : move.hit == HitLevel::Overhead ? 0 : (m.guardHeight & 1);
        m.planLength = m.planPos = 0;
      }
    }
  }

  // A projectile coming: one roll, and a crouching guard (a high one flies
  // over it, a mid or low one is blocked).
  // It has been in flight long enough to be seen; its speed tells when it
  // arrives.
  const ProjectileState& proj = t.sim.state().projectiles[t.player == 2 ? 0 : 1];
  const bool projectileSeen = proj.inFlight() && proj.age >= params.reactionSteps && proj.vx.raw() != 0 &&
                              (self.x - proj.x) * proj.vx > 0;
  const int arrives = projectileSeen ? std::abs(((self.x - proj.x) / proj.vx).whole()) : 0;
  if (!projectileSeen || arrives > kProjectileGuardSteps) {
    m.threatRolled = static_cast<std::uint8_t>(m.threatRolled & ~kProjectileRolled);
  } else if (!(m.threatRolled & kProjectileRolled)) {
    m.threatRolled |= kProjectileRolled;
    if (chancePermille(m.rng, params.guardChance)) {
      m.guardSteps = static_cast<std::uint8_t>(arrives + 6);
      m.guardHeight = 1;
      m.planLength = m.planPos = 0;
    }
  }

  // The opponent in reach to strike before it could react: one roll for
  // the guard, by difficulty and by how often this opponent strikes here.
  const int reach = FrameKnowledge::threatReach(t.oppData, params.reactionSteps) +
                    FrameKnowledge::hurtHalfWidth(t.data) +
                    (t.oppData.walkSpeed * params.reactionSteps / 2).whole();
  const bool inReach =
      mayStrikeNow(seen, opp, t.oppData, params.reactionSteps) && std::abs(static_cast<int>(seen.dx)) <= reach;
  if (!inReach) {
    m.threatRolled = static_cast<std::uint8_t>(m.threatRolled & ~kReachRolled);
  } else if (!(m.threatRolled & kReachRolled) && (canAct(self) || m.planPos >= m.planLength)) {
    m.threatRolled |= kReachRolled;
    const std::int32_t strikes = model.attackChance(situation);
    const std::int32_t chance = params.guardChance * std::clamp(strikes * 5 / 2 + 250, 0, 1000) / 1000;
    if (chancePermille(m.rng, chance)) {
      bool low = guardLow(model, situation);
      if (chancePermille(m.rng, params.wrongGuardChance)) low = !low;
      m.guardSteps = static_cast<std::uint8_t>(m.rng.rangeInclusive(12, 22));
      m.guardHeight = low ? 1 : 0;
      m.planLength = m.planPos = 0;
    }
  }

  if (m.guardSteps > 0 && aboutToAct(self)) return guardCommand(self, m.guardHeight != 0);
  if (m.guardSteps > 0 && canAct(self)) {
    --m.guardSteps;
    // The guard over, the next moment in reach is a new threat.
    if (m.guardSteps == 0) m.threatRolled = static_cast<std::uint8_t>(m.threatRolled & ~kReachRolled);
    return guardCommand(self, m.guardHeight != 0);
  }
  return std::nullopt;
}

// The next command of the plan, now and then dropped or fumbled.
InputCommand FuzzyAiLogic::nextPlanned(const FighterState& self, const FighterData& data,
                                       const AiDifficultyParams& params, AiMemory& m) {
  // A combo's follow-up is entered only on a starter that connected (a hit
  // confirm, right by difficulty): a raw special after a whiff is a gift.
  const InputCommand& next = m.plan[m.planPos];
  if (static_cast<AiAction>(m.action) == AiAction::Combo && self.mode == FighterMode::Attack && self.move >= 0 &&
      self.contact == 0 &&
      data.moves[static_cast<std::size_t>(self.move)].phaseAt(self.moveStep) == MovePhase::Recovery &&
      (next.buttons != 0 || next.y < 0) && chancePermille(m.rng, params.comboReliability)) {
    m.planLength = m.planPos = 0;
    return {};
  }
  InputCommand c = m.plan[m.planPos++];
  if (params.fumbleChance > 0 && chancePermille(m.rng, params.fumbleChance)) {
    c = chancePermille(m.rng, 500) ? InputCommand{} : makeCommand(c.x, 0, 0);
  }
  return toScreen(c, self.facing);
}

// A feasible action drawn with odds that grow steeply with its
// desirability, so the best one is the usual choice but not the only one.
AiAction FuzzyAiLogic::chooseAction(const Perception& seen, const FighterState& self, const FighterData& data,
                                    bool projectileOut, AiMemory& m, std::int64_t (&weights)[kAiActionCount]) const {
  const AiDifficultyParams& params = aiDifficultyParams(difficulty_);
  const auto d = desirability(seen, self, &m);
  // Desirability cubed: at most (10 x 1.45 x 2 x kFull)^3, about 2.4e13,
  // so the sum of every action fits 64 bits.
  std::fill(std::begin(weights), std::end(weights), 0);
  std::int64_t total = 0;
  for (int a = 0; a < kAiActionCount; ++a) {
    // The super is spent where it connects (a punish), never on a whim.
    if (a == static_cast<int>(AiAction::Super)) continue;
    if (!AiPlanner::feasible(static_cast<AiAction>(a), data, self, projectileOut)) continue;
    std::int64_t v = d[static_cast<std::size_t>(a)];
    if (aiActionIsOffensive(static_cast<AiAction>(a))) v = v * params.aggression / kFull;
    weights[a] = v * v * v;
    if (a == m.lastAction && !isMovement(static_cast<AiAction>(a))) {
      for (int r = 0; r < m.repeatCount && weights[a] > 0; ++r) {
        weights[a] = weights[a] * kRepeatKeepPercent / 100;
      }
    }
    total += weights[a];
  }
  int best = 0;
  if (total > 0) {
    std::int64_t roll = static_cast<std::int64_t>(m.rng.nextU64() % static_cast<std::uint64_t>(total));
    for (int a = 0; a < kAiActionCount; ++a) {
      if (weights[a] <= 0) continue;
      best = a;
      if (roll < weights[a]) break;
      roll -= weights[a];
    }
  }
  return static_cast<AiAction>(best);
}

// Counts an attack chosen again in a row, so its odds fall.
void FuzzyAiLogic::noteRepeat(AiAction action, AiMemory& m) {
  if (isMovement(action)) return;
  const auto index = static_cast<std::uint8_t>(action);
  if (index == m.lastAction) {
    if (m.repeatCount < 255) ++m.repeatCount;
  } else {
    m.lastAction = index;
    m.repeatCount = 0;
  }
}

AiAction FuzzyAiLogic::lookAhead(const Turn& t, AiAction drawn, const std::int64_t (&weights)[kAiActionCount]) {
  // The drawn action and the likeliest others.
  AiAction candidates[AiLookahead::kCandidates] = {drawn};
  int count = 1;
  std::int64_t taken[kAiActionCount];
  std::copy(std::begin(weights), std::end(weights), std::begin(taken));
  taken[static_cast<int>(drawn)] = 0;
  while (count < AiLookahead::kCandidates) {
    const auto best = std::max_element(std::begin(taken), std::end(taken));
    if (*best <= 0) break;
    candidates[count++] = static_cast<AiAction>(best - std::begin(taken));
    *best = 0;
  }
  if (count == 1) return drawn;
  const std::uint64_t salt = t.m.rng.nextU64();
  const FightState start = AiLookahead::seenState(t.sim, t.player, t.seen, t.params.reactionSteps);
  const OpponentModel model(t.m.habits);
  FightSim scratch(t.sim.data(1), t.sim.data(2), t.sim.stage());
  const int steps = AiLookahead::horizonSteps(t.params.searchDepth);
  AiAction chosen = drawn;
  std::int32_t bestScore = 0;
  for (int c = 0; c < count; ++c) {
    const std::int32_t score =
        AiLookahead::playout(scratch, start, t.player, candidates[c], t.params, model, steps, salt);
    // Another action must do clearly better than the one drawn.
    if (c == 0 || score > bestScore + kLookaheadMargin) {
      bestScore = score;
      chosen = candidates[c];
    }
  }
  return chosen;
}

InputCommand FuzzyAiLogic::decideStep(FightSim& sim, int player) const {
  const int i = player == 2 ? 1 : 0;
  const FighterState& self = sim.state().fighters[i];
  const FighterData& data = sim.data(player);
  AiMemory& m = sim.aiMemory(player);
  const AiDifficultyParams& params = aiDifficultyParams(difficulty_);

  // Record this step, act on what was seen reactionSteps ago.
  m.seenHead = static_cast<std::uint8_t>((m.seenHead + 1) % AiMemory::kPerceptionSteps);
  m.seen[m.seenHead] = perceive(sim.state(), data, sim.data(3 - player), player);
  if (m.seenCount < AiMemory::kPerceptionSteps) ++m.seenCount;
  // Learn the opponent's habits from every step of the fight.
  OpponentModel model(m.habits);
  model.watch(sim.state(), sim.data(3 - player), 3 - player);
  m.habits = model.table();
  const Perception& seen = delayedPerception(m, params.reactionSteps);

  if (self.mode == FighterMode::Thrown) return techThrow(self, params, m);
  const Turn turn{sim, player, self, sim.state().fighters[1 - i], data, sim.data(3 - player), params, m, seen,
                  sim.state().step};
  if (const auto c = punish(turn)) return *c;
  if (const auto c = answerJump(turn)) return *c;
  if (const auto c = guard(turn)) return *c;
  if (m.planPos < m.planLength) return nextPlanned(self, data, params, m);
  if (!canAct(self)) return {};
  if (m.idleSteps > 0) {
    --m.idleSteps;
    return {};
  }

  // A decision: in reach, the next moment is a new threat to weigh.
  m.threatRolled = static_cast<std::uint8_t>(m.threatRolled & ~kReachRolled);
  std::int64_t weights[kAiActionCount];
  AiAction action = chooseAction(seen, self, data, sim.state().projectiles[i].inFlight(), m, weights);
  if (params.searchDepth > 0) action = lookAhead(turn, action, weights);
  noteRepeat(action, m);
  if (action == AiAction::AntiAir && !chancePermille(m.rng, params.antiAirReliability)) {
    AiPlanner::plan(AiAction::Wait, data, self, params, m);
  } else {
    AiPlanner::plan(action, data, self, params, m);
  }
  m.idleSteps = static_cast<std::uint8_t>(m.rng.rangeInclusive(0, params.thinkSteps));
  InputCommand c = m.plan[m.planPos++];
  return toScreen(c, self.facing);
}

}  // namespace fight
