#include "fight/ai/fuzzy_ai_logic.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "fight/ai/ai_planner.h"
#include "fight/ai/opponent_model.h"
#include "fight/sim/fight_sim.h"

namespace fight {

namespace {

constexpr int kThreatRange = 260;  // an attack closer than this is a threat
constexpr int kProjectileThreatRange = 240;
constexpr int kProjectileSeenRange = 600;  // a projectile's threat grows from this distance

std::int16_t clamp16(Fixed v) { return static_cast<std::int16_t>(std::clamp(v.whole(), -32000, 32000)); }

std::uint8_t percent(std::int32_t life, std::int32_t max) {
  if (max <= 0) return 0;
  return static_cast<std::uint8_t>(std::clamp(life * 100 / max, 0, 100));
}

// Offensive actions are weighted by the behaviour's aggression, defensive
// ones by its opposite.
// In per mille.
std::int32_t aggression(AiBehaviour b) {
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
  const int age = std::min(stepsAgo, std::max(0, m.seenCount - 1));
  return m.seen[(m.seenHead + AiMemory::kPerceptionSteps - age) % AiMemory::kPerceptionSteps];
}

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
  return a == AiAction::Wait || a == AiAction::Approach || a == AiAction::Retreat || a == AiAction::Block;
}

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
  if (opp.mode == FighterMode::Attack && opp.move >= 0) {
    const Move& m = oppData.moves[static_cast<std::size_t>(opp.move)];
    p.oppPhase = static_cast<std::uint8_t>(m.phaseAt(opp.moveStep));
    p.oppHitLevel = static_cast<std::uint8_t>(m.hit);
  }
  const ProjectileState& proj = fight.projectiles[1 - i];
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
  const std::int32_t gaugeFull = r.gaugeFull(self.gauge);
  set(AiInput::GaugeFull, gaugeFull);
  set(AiInput::GaugeEmpty, kFull - self.gauge * kFull / kMaxGauge);
  set(AiInput::Always, kFull);
  set(AiInput::OppCrouching, whether(mode == FighterMode::Crouch || mode == FighterMode::BlockCrouch));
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

// Held by a throw: tech it now and then (light punch and light kick).
InputCommand FuzzyAiLogic::techThrow(const FighterState& self, const AiDifficultyParams& params, AiMemory& m) {
  const int techAt = 1 + std::min(params.reactionSteps / 4, 5);
  if (self.modeSteps == techAt && chancePermille(m.rng, params.blockReliability * 4 / 5)) {
    return makeCommand(0, 0, buttonBit(Button::LightPunch) | buttonBit(Button::LightKick));
  }
  return {};
}

// Threats: an attack or projectile in view, answered once with a block
// (reliably or not, and at the right height or not, by difficulty).
void FuzzyAiLogic::noticeThreats(const Perception& seen, const AiDifficultyParams& params, AiMemory& m) {
  const auto phase = static_cast<MovePhase>(seen.oppPhase);
  const bool attackThreat =
      (phase == MovePhase::Startup || phase == MovePhase::Active) && std::abs(static_cast<int>(seen.dx)) < kThreatRange;
  const bool projectileThreat =
      seen.projectileComing && std::abs(static_cast<int>(seen.projectileDx)) < kProjectileThreatRange;
  if (!attackThreat && !projectileThreat) {
    m.threatLatch = 0;
    return;
  }
  if (m.threatLatch) return;
  m.threatLatch = 1;
  if (!chancePermille(m.rng, params.blockReliability)) return;
  const auto level = static_cast<HitLevel>(seen.oppHitLevel);
  bool crouch = level == HitLevel::Low;
  if (level == HitLevel::High && !projectileThreat) crouch = chancePermille(m.rng, 500);
  if (!chancePermille(m.rng, params.blockReliability)) crouch = !crouch;  // wrong guess
  m.blockSteps = static_cast<std::uint8_t>(m.rng.rangeInclusive(12, 20));
  m.blockCrouch = crouch ? 1 : 0;
  m.planLength = 0;
  m.planPos = 0;
}

// A block under way, or holding the guard through blockstun.
std::optional<InputCommand> FuzzyAiLogic::keepGuard(const FighterState& self, const AiDifficultyParams& params,
                                                    AiMemory& m) {
  const bool inBlockStun = self.mode == FighterMode::BlockStand || self.mode == FighterMode::BlockCrouch;
  if (m.blockSteps > 0 && (canAct(self) || inBlockStun)) {
    --m.blockSteps;
    return toScreen(makeCommand(-1, m.blockCrouch ? -1 : 0), self.facing);
  }
  if (inBlockStun && chancePermille(m.rng, params.blockReliability)) {
    return toScreen(makeCommand(-1, self.mode == FighterMode::BlockCrouch ? -1 : 0), self.facing);
  }
  return std::nullopt;
}

// The next command of the plan, now and then fumbled.
InputCommand FuzzyAiLogic::nextPlanned(const FighterState& self, const AiDifficultyParams& params, AiMemory& m) {
  InputCommand c = m.plan[m.planPos++];
  if (params.fumbleChance > 0 && chancePermille(m.rng, params.fumbleChance)) {
    c = chancePermille(m.rng, 500) ? InputCommand{} : makeCommand(c.x, 0, 0);
  }
  return toScreen(c, self.facing);
}

// A feasible action drawn with odds that grow steeply with its
// desirability, so the best one is the usual choice but not the only one.
AiAction FuzzyAiLogic::chooseAction(const Perception& seen, const FighterState& self, const FighterData& data,
                                    bool projectileOut, AiMemory& m) const {
  const auto d = desirability(seen, self, &m);
  // Desirability cubed: at most (10 x 1.45 x kFull)^3, about 3e12, so the
  // sum of every action fits 64 bits.
  std::int64_t weights[kAiActionCount] = {};
  std::int64_t total = 0;
  for (int a = 0; a < kAiActionCount; ++a) {
    if (!AiPlanner::feasible(static_cast<AiAction>(a), data, self, projectileOut)) continue;
    const std::int64_t v = d[static_cast<std::size_t>(a)];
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
  noticeThreats(seen, params, m);
  if (const auto guard = keepGuard(self, params, m)) return *guard;
  if (m.planPos < m.planLength) return nextPlanned(self, params, m);
  if (!canAct(self)) return {};
  if (m.idleSteps > 0) {
    --m.idleSteps;
    return {};
  }

  const AiAction action = chooseAction(seen, self, data, sim.state().projectiles[i].inFlight(), m);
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
