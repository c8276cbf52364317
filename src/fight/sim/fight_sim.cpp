/*
 * Steps the fight: step and submit both end in runStep, which either spends one step of hitstop on
 * recording commands or advances both fighters, judges hits, pays out the low-life recovery and
 * pushes the fighters apart, in that order. Both paths then hand the events to the stats and raise
 * the step counter. Between steps, apply changes the state through ControlOps, trying the ops on
 * one fighter before those on the whole fight. Round and placement resets go through resetFighter,
 * which keeps what must outlive a round.
 */
#include "fight/sim/fight_sim.h"

#include <algorithm>

#include "fight/sim/fight_physics.h"
#include "fight/sim/fighter_stepper.h"
#include "fight/sim/hit_resolver.h"
#include "fight/sim/replay.h"
#include "fight/sim/state_hash.h"

namespace fight {

FightSim::FightSim(const FighterData& player1, const FighterData& player2, const StageData& stage)
    : data_{&player1, &player2}, stage_(&stage), stats_(freshStats(player1, player2)) {
  events_.reserve(64);
  reset(0);
}

FightStats FightSim::freshStats(const FighterData& player1, const FighterData& player2) {
  const std::int16_t supers[2] = {player1.superMove, player2.superMove};
  const std::int32_t life[2] = {player1.lifePoints, player2.lifePoints};
  return FightStats(supers, life);
}

void FightSim::reset(std::uint64_t seed) {
  seed_ = seed;
  stats_ = freshStats(*data_[0], *data_[1]);
  // The blank state must come before resetFighter, which carries the AI memory, gauge and
  // modifiers over from whatever it finds; here it finds only defaults.
  state_ = FightState{};
  for (int i = 0; i < 2; ++i) {
    resetFighter(i, true, true);
    FighterState& f = state_.fighters[i];
    f.gauge = 0;
    f.ai = AiMemory{};
    f.ai.rng = base::Random::forPurpose(seed, i == 0 ? "fight.ai.1" : "fight.ai.2");
  }
  events_.clear();
  // Goes back to 0 together with events_: runStep erases up to this index, which must not lie past
  // the end of the list.
  stepEventsEnd_ = 0;
  pendingMask_ = 0;
}

void FightSim::resetFighter(int index, bool resetPosition, bool refillLife) {
  FighterState& f = state_.fighters[index];
  const FighterState kept = f;
  f = FighterState{};
  keepAcrossRounds(f, kept);
  f.life = refillLife ? data_[index]->lifePoints : kept.life;
  f.x = resetPosition ? (index == 0 ? stage_->startX1 : stage_->startX2) : kept.x;
  f.mode = FighterMode::Idle;
  state_.projectiles[index] = ProjectileState{};
  // With positions kept, this looks at the opponent's start mark and not at where it stands, so
  // the facing is provisional; resetRound sets it again from the real positions.
  const Fixed otherX = index == 0 ? stage_->startX2 : stage_->startX1;
  f.facing = static_cast<std::int8_t>(resetPosition ? (index == 0 ? 1 : -1) : (otherX > f.x ? 1 : -1));
}

// A field not copied here falls back to its default at each reset. Keeping lowLifeRecovery means
// that a spent recovery stays spent in later rounds until ArmLowLifeRecovery sets it anew.
void FightSim::keepAcrossRounds(FighterState& fresh, const FighterState& kept) {
  fresh.ai = kept.ai;
  fresh.gauge = kept.gauge;
  fresh.damageTakenPermille = kept.damageTakenPermille;
  fresh.lowLifeRecovery = kept.lowLifeRecovery;
}

void FightSim::recoverLowLife() {
  for (int i = 0; i < 2; ++i) {
    FighterState& f = state_.fighters[i];
    if (f.lowLifeRecovery != LowLifeRecovery::Ready || f.life <= 0) continue;
    const std::int64_t max = data_[i]->lifePoints;
    // Below the threshold: life x 100 < max x percent, exact in integers.
    if (static_cast<std::int64_t>(f.life) * 100 >= max * kLowLifePercent) continue;
    // The gain rounds down. Life is strictly below its threshold share here, so with the assertion
    // holding the sum stays under the maximum and needs no clamp.
    const auto gain = static_cast<std::int32_t>(max * kLowLifeRecoveryPercent / 100);
    static_assert(kLowLifePercent + kLowLifeRecoveryPercent <= 100, "a recovery never passes the maximum");
    f.life += gain;
    f.lowLifeRecovery = LowLifeRecovery::Spent;
    SimEvent e;
    e.kind = SimEventKind::LifeRecovered;
    e.player = static_cast<std::uint8_t>(i + 1);
    e.value = gain;
    e.life = f.life;
    e.x = f.x;
    e.y = f.y;
    emit(e);
  }
}

void FightSim::step(InputCommand player1, InputCommand player2) {
  // Drops a command that submit holds for one player alone, so it cannot pair up with one meant
  // for a later step.
  pendingMask_ = 0;
  runStep(player1, player2);
}

bool FightSim::submit(int player, InputCommand command) {
  const int i = player == 2 ? 1 : 0;
  pending_[i] = command;
  // Bit 0 stands for player 1 and bit 1 for player 2, so 3 means both are in. A player handing in
  // twice before the other just replaces the earlier command.
  pendingMask_ = static_cast<std::uint8_t>(pendingMask_ | (1u << i));
  if (pendingMask_ != 3) return false;
  pendingMask_ = 0;
  runStep(pending_[0], pending_[1]);
  return true;
}

void FightSim::runStep(InputCommand player1, InputCommand player2) {
  // Drop the previous step's events; keep those of ControlOps since.
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(stepEventsEnd_));
  if (recorder_) recorder_->recordStep(player1, player2);

  if (state_.hitstop > 0) {
    freezeStep(player1, player2);
    return;
  }
  // Both steppers get this same picture from before either moved, and so does separate; hits wait
  // until both fighters have advanced.
  const FightState before = state_;
  FighterStepper(*this, 0, before).advance(player1);
  FighterStepper(*this, 1, before).advance(player2);
  HitResolver(*this).resolve();
  recoverLowLife();
  FightPhysics::separate(state_, before, *data_[0], *data_[1], *stage_);

  for (int i = 0; i < 2; ++i) {
    FighterState& f = state_.fighters[i];
    // basicMoveFor answers Idle for an attack, which would be reported as a false change. Skipping
    // leaves f.basic as it was, so going from Idle through an attack back to Idle emits nothing
    // here.
    if (f.mode == FighterMode::Attack) continue;
    const auto basic = static_cast<std::uint8_t>(FighterData::basicMoveFor(f));
    if (basic == f.basic) continue;
    f.basic = basic;
    SimEvent e;
    e.kind = SimEventKind::BasicMove;
    e.player = static_cast<std::uint8_t>(i + 1);
    e.code = basic;
    e.x = f.x;
    e.y = f.y;
    emit(e);
  }
  stats_.record(events_, state_.step);
  ++state_.step;
  stepEventsEnd_ = events_.size();
}

void FightSim::freezeStep(InputCommand player1, InputCommand player2) {
  // The counter is an unsigned byte, and runStep's check for a value above 0 keeps it from
  // wrapping to 255. A hitstop of 3 freezes exactly the next three steps.
  --state_.hitstop;
  const InputCommand commands[2] = {player1, player2};
  for (int i = 0; i < 2; ++i) {
    FighterState& f = state_.fighters[i];
    f.history.push(state_.inputsLocked ? InputCommand{} : commands[i], false);
    for (int b = 0; b < kButtonCount; ++b) {
      if (f.history.pressAge(static_cast<Button>(b)) != 0) continue;
      SimEvent e;
      e.kind = SimEventKind::ButtonPressed;
      e.player = static_cast<std::uint8_t>(i + 1);
      e.code = static_cast<std::int16_t>(b);
      e.x = f.x;
      e.y = f.y;
      emit(e);
    }
  }
  stats_.record(events_, state_.step);
  // Frozen steps are counted too, so the length of a combo in FightStats includes its hitstop.
  ++state_.step;
  stepEventsEnd_ = events_.size();
}

void FightSim::apply(const ControlOp& op) {
  if (recorder_) recorder_->recordOp(op);
  if (!applyToFighter(op)) applyToFight(op);
}

bool FightSim::applyToFight(const ControlOp& op) {
  switch (op.kind) {
    case ControlKind::LockInputs:
      state_.inputsLocked = op.flag;
      return true;
    case ControlKind::LockMovements:
      state_.movementsLocked = op.flag;
      return true;
    case ControlKind::LockDamage:
      state_.damageLocked = op.flag;
      return true;
    case ControlKind::StartIntro:
      for (int k = 0; k < 2; ++k) {
        resetFighter(k, true, true);
        state_.fighters[k].mode = FighterMode::Intro;
      }
      return true;
    case ControlKind::ResetRound:
      resetRound(op.flag, op.flag2);
      return true;
    case ControlKind::StopMoves:
      for (FighterState& g : state_.fighters) {
        if (g.mode == FighterMode::Attack) {
          // A move cut off in the air carries on as a jump instead of standing at height; the
          // velocity is left alone.
          g.mode = g.y > 0 ? FighterMode::Airborne : FighterMode::Idle;
          g.modeSteps = 0;
          g.move = -1;
        }
      }
      return true;
    case ControlKind::ClearProjectiles:
      state_.projectiles[0] = ProjectileState{};
      state_.projectiles[1] = ProjectileState{};
      return true;
    default:
      return false;
  }
}

bool FightSim::applyToFighter(const ControlOp& op) {
  const int i = op.player == 2 ? 1 : 0;
  FighterState& f = state_.fighters[i];
  switch (op.kind) {
    // Unlike resetFighter, this keeps the fighter's x and facing and leaves its projectile slot
    // untouched. Life becomes half the bar, rounded down.
    case ControlKind::Revive: {
      const FighterState kept = f;
      f = FighterState{};
      keepAcrossRounds(f, kept);
      f.x = kept.x;
      f.facing = kept.facing;
      f.life = data_[i]->lifePoints / 2;
      f.mode = FighterMode::Idle;
      return true;
    }
    case ControlKind::StartOutro:
      f.mode = FighterMode::Outro;
      f.modeSteps = 0;
      f.move = -1;
      f.vx = 0;
      return true;
    case ControlKind::SetLife:
      f.life = std::clamp(op.value, 0, data_[i]->lifePoints);
      return true;
    case ControlKind::SetGauge:
      f.gauge = std::clamp(op.value, 0, kMaxGauge);
      return true;
    case ControlKind::SetDamageTaken:
      f.damageTakenPermille = std::max(op.value, 0);
      return true;
    case ControlKind::ArmLowLifeRecovery:
      f.lowLifeRecovery = op.flag ? LowLifeRecovery::Ready : LowLifeRecovery::None;
      return true;
    case ControlKind::PlaceFighters:
      placeFighters(i, op.value);
      return true;
    default:
      return false;
  }
}

void FightSim::resetRound(bool resetPositions, bool refillLife) {
  resetFighter(0, resetPositions, refillLife);
  resetFighter(1, resetPositions, refillLife);
  if (resetPositions) return;
  // Keep the fighters facing each other where they stand.
  FighterState& a = state_.fighters[0];
  FighterState& b = state_.fighters[1];
  a.facing = static_cast<std::int8_t>(b.x >= a.x ? 1 : -1);
  b.facing = static_cast<std::int8_t>(-a.facing);
}

void FightSim::placeFighters(int cornered, std::int32_t corner) {
  resetFighter(0, true, false);
  resetFighter(1, true, false);
  state_.projectiles[0] = ProjectileState{};
  state_.projectiles[1] = ProjectileState{};
  if (corner == 0) return;
  // The cornered fighter against the wall, the other a start gap in front.
  const Fixed gap = stage_->startX2 - stage_->startX1;
  const Fixed wall = corner < 0 ? stage_->left : stage_->right;
  const int away = corner < 0 ? 1 : -1;
  FighterState& back = state_.fighters[cornered];
  FighterState& front = state_.fighters[1 - cornered];
  back.x = wall;
  // Start positions of -150 and 150 give a gap of 300: with the right wall at 500, the cornered
  // fighter stands at 500 and the other at 200, facing right towards it.
  front.x = wall + gap * away;
  front.facing = static_cast<std::int8_t>(corner < 0 ? -1 : 1);
  back.facing = static_cast<std::int8_t>(-front.facing);
}

std::uint64_t FightSim::hash() const { return stateHash(state_); }

std::uint64_t FightSim::fullHash() const { return fullStateHash(state_); }

bool FightSim::bothGrounded() const {
  for (const FighterState& f : state_.fighters) {
    if (f.y > 0 || isAirborneMode(f.mode)) return false;
  }
  return true;
}

bool FightSim::moreLifeLeft(int player, int other) const {
  // life / max compared without dividing: life x other's max against the other way round.
  const auto mine = static_cast<std::int64_t>(fighter(player).life) * data(other).lifePoints;
  // 300 of 1000 against 250 of 800 compares 240000 with 250000, so the first is behind. Equal
  // shares give false both ways round.
  const auto theirs = static_cast<std::int64_t>(fighter(other).life) * data(player).lifePoints;
  return mine > theirs;
}

float FightSim::lifeFraction(int player) const {
  const FighterData& d = data(player);
  return static_cast<float>(fighter(player).life) / static_cast<float>(d.lifePoints);
}

BoneEnds FightSim::worldBones(int player) const {
  const FighterState& f = fighter(player);
  BoneEnds ends = data(player).bonesFor(f);
  for (Point& p : ends.end) {
    // Only x is mirrored: for a fighter at x 100 with facing -1, a bone end at 30 lands at 70.
    p.x = f.x + p.x * f.facing;
    p.y = f.y + p.y;
  }
  return ends;
}

}  // namespace fight
