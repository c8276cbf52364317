#include "fight/ai/fuzzy_ai_logic.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "fight/ai/ai_planner.h"
#include "fight/sim/fight_sim.h"

namespace fight {

namespace {

constexpr float kThreatRange = 260;  // an attack closer than this is a threat
constexpr float kProjectileThreatRange = 240;

std::int16_t clamp16(float v) { return static_cast<std::int16_t>(std::clamp(v, -32000.0f, 32000.0f)); }

std::uint8_t percent(std::int32_t life, std::int32_t max) {
  if (max <= 0) return 0;
  return static_cast<std::uint8_t>(std::clamp(life * 100 / max, 0, 100));
}

// Offensive actions are weighted by the behaviour's aggression, defensive
// ones by its opposite.
float aggression(AiBehaviour b) {
  switch (b) {
    case AiBehaviour::VeryDefensive:
      return 0.6f;
    case AiBehaviour::Defensive:
      return 0.8f;
    case AiBehaviour::Aggressive:
      return 1.2f;
    case AiBehaviour::VeryAggressive:
      return 1.45f;
    default:
      return 1.0f;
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
void habits(const AiMemory& m, float& guarding, float& jumping) {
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
  guarding = static_cast<float>(guard) / static_cast<float>(n);
  jumping = static_cast<float>(air) / static_cast<float>(n);
}

std::array<float, kAiInputCount> FuzzyAiLogic::memberships(const Perception& s, const FighterState& self,
                                                           const AiMemory* history) const {
  const AiRuleSet& r = rules();
  std::array<float, kAiInputCount> in{};
  auto set = [&](AiInput i, float v) { in[static_cast<std::size_t>(i)] = v; };
  const float distance = std::fabs(static_cast<float>(s.dx));
  set(AiInput::DistanceClose, r.distanceClose(distance));
  set(AiInput::DistanceMid, r.distanceMid(distance));
  set(AiInput::DistanceFar, r.distanceFar(distance));
  const auto mode = static_cast<FighterMode>(s.oppMode);
  const auto phase = static_cast<MovePhase>(s.oppPhase);
  set(AiInput::OppAttacking, (phase == MovePhase::Startup || phase == MovePhase::Active) ? 1.0f : 0.0f);
  set(AiInput::OppRecovering, (phase == MovePhase::Recovery || mode == FighterMode::Landing) ? 1.0f : 0.0f);
  set(AiInput::OppBlocking, (mode == FighterMode::BlockStand || mode == FighterMode::BlockCrouch) ? 1.0f : 0.0f);
  set(AiInput::OppAirborne, (s.oppHeight > 0 || isAirborneMode(mode) || mode == FighterMode::JumpStart) ? 1.0f : 0.0f);
  set(AiInput::OppDown,
      (mode == FighterMode::KnockDown || mode == FighterMode::WakeUp || mode == FighterMode::HitStun) ? 1.0f : 0.0f);
  set(AiInput::ProjectileComing,
      s.projectileComing ? std::clamp(1.0f - std::fabs(static_cast<float>(s.projectileDx)) / 600.0f, 0.0f, 1.0f)
                         : 0.0f);
  set(AiInput::OwnLifeLow, r.lifeLow(s.ownLife));
  set(AiInput::OwnLifeMid, r.lifeMid(s.ownLife));
  set(AiInput::OwnLifeHigh, r.lifeHigh(s.ownLife));
  set(AiInput::OppLifeLow, r.lifeLow(s.oppLife));
  set(AiInput::OppLifeMid, r.lifeMid(s.oppLife));
  set(AiInput::OppLifeHigh, r.lifeHigh(s.oppLife));
  const float gaugeFull = r.gaugeFull(static_cast<float>(self.gauge));
  set(AiInput::GaugeFull, gaugeFull);
  set(AiInput::GaugeEmpty, 1.0f - static_cast<float>(self.gauge) / static_cast<float>(kMaxGauge));
  set(AiInput::Always, 1.0f);
  set(AiInput::OppCrouching, (mode == FighterMode::Crouch || mode == FighterMode::BlockCrouch) ? 1.0f : 0.0f);
  if (history) {
    float guarding = 0, jumping = 0;
    habits(*history, guarding, jumping);
    // Guarding most of the time is turtling; jumping a third of it is jumpy.
    set(AiInput::OppTurtling, std::clamp((guarding - 0.3f) / 0.4f, 0.0f, 1.0f));
    set(AiInput::OppJumpy, std::clamp(jumping / 0.35f, 0.0f, 1.0f));
  }
  return in;
}

std::array<float, kAiActionCount> FuzzyAiLogic::desirability(const Perception& seen, const FighterState& self,
                                                             const AiMemory* history) const {
  std::array<float, kAiActionCount> d = rules().evaluate(memberships(seen, self, history));
  const float a = aggression(behaviour_);
  for (int i = 0; i < kAiActionCount; ++i) {
    d[static_cast<std::size_t>(i)] *= aiActionIsOffensive(static_cast<AiAction>(i)) ? a : 2.0f - a;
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
  if (self.modeSteps == techAt && m.rng.chance(params.blockReliability * 0.8)) {
    return makeCommand(0, 0, buttonBit(Button::LightPunch) | buttonBit(Button::LightKick));
  }
  return {};
}

// Threats: an attack or projectile in view, answered once with a block
// (reliably or not, and at the right height or not, by difficulty).
void FuzzyAiLogic::noticeThreats(const Perception& seen, const AiDifficultyParams& params, AiMemory& m) {
  const auto phase = static_cast<MovePhase>(seen.oppPhase);
  const bool attackThreat = (phase == MovePhase::Startup || phase == MovePhase::Active) &&
                            std::fabs(static_cast<float>(seen.dx)) < kThreatRange;
  const bool projectileThreat =
      seen.projectileComing && std::fabs(static_cast<float>(seen.projectileDx)) < kProjectileThreatRange;
  if (!attackThreat && !projectileThreat) {
    m.threatLatch = 0;
    return;
  }
  if (m.threatLatch) return;
  m.threatLatch = 1;
  if (!m.rng.chance(params.blockReliability)) return;
  const auto level = static_cast<HitLevel>(seen.oppHitLevel);
  bool crouch = level == HitLevel::Low;
  if (level == HitLevel::High && !projectileThreat) crouch = m.rng.chance(0.5);
  if (!m.rng.chance(params.blockReliability)) crouch = !crouch;  // wrong guess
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
  if (inBlockStun && m.rng.chance(params.blockReliability)) {
    return toScreen(makeCommand(-1, self.mode == FighterMode::BlockCrouch ? -1 : 0), self.facing);
  }
  return std::nullopt;
}

// The next command of the plan, now and then fumbled.
InputCommand FuzzyAiLogic::nextPlanned(const FighterState& self, const AiDifficultyParams& params, AiMemory& m) {
  InputCommand c = m.plan[m.planPos++];
  if (params.fumbleChance > 0 && m.rng.chance(params.fumbleChance)) {
    c = m.rng.chance(0.5) ? InputCommand{} : makeCommand(c.x, 0, 0);
  }
  return toScreen(c, self.facing);
}

// A feasible action drawn with odds that grow steeply with its
// desirability, so the best one is the usual choice but not the only one.
AiAction FuzzyAiLogic::chooseAction(const Perception& seen, const FighterState& self, const FighterData& data,
                                    bool projectileOut, AiMemory& m) const {
  const auto d = desirability(seen, self, &m);
  float weights[kAiActionCount] = {};
  float total = 0;
  for (int a = 0; a < kAiActionCount; ++a) {
    if (!AiPlanner::feasible(static_cast<AiAction>(a), data, self, projectileOut)) continue;
    const float v = d[static_cast<std::size_t>(a)];
    weights[a] = v * v * v;
    if (a == m.lastAction && !isMovement(static_cast<AiAction>(a))) {
      for (int r = 0; r < m.repeatCount; ++r) weights[a] /= kRepeatDamping;
    }
    total += weights[a];
  }
  int best = 0;
  if (total > 0) {
    float roll = m.rng.nextFloat() * total;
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
  if (action == AiAction::AntiAir && !m.rng.chance(params.antiAirReliability)) {
    AiPlanner::plan(AiAction::Wait, data, self, params, m);
  } else {
    AiPlanner::plan(action, data, self, params, m);
  }
  m.idleSteps = static_cast<std::uint8_t>(m.rng.rangeInclusive(0, params.thinkSteps));
  InputCommand c = m.plan[m.planPos++];
  return toScreen(c, self.facing);
}

}  // namespace fight
