/*
 * Runs one fighter's step in a fixed order: the command enters the history and the counters tick,
 * the projectile flies, the mode's rule picks the next mode and velocity, and integrate applies
 * that velocity. Mode rules write straight into the live fight state. Whenever a mode ends on the
 * ground with the fighter free to act, its rule calls neutral at once, so no step is lost. Moves
 * start through startMove, which runs their step 0 immediately; attack runs the later steps.
 */
#include "fight/sim/fighter_stepper.h"

#include <algorithm>

#include "fight/sim/move_selector.h"

namespace fight {

namespace {
// Compared with modeSteps, which setMode zeroes and readCommand raises before the mode's rule
// runs: a jump entered on step N leaves the floor on step N+3.
constexpr int kJumpStartSteps = 3;
constexpr int kLandingSteps = 2;
// Speeds kept per step, in per cent, and the speed below which a slide stops.
constexpr std::int32_t kGroundFrictionPercent = 80;
constexpr std::int32_t kMoveFrictionPercent = 85;
constexpr Fixed kStopSpeed = Fixed::ratio(1, 20);
constexpr std::int32_t kPushbackFrictionPercent = 80;
// Steps after blockstun and after waking up in which a throw misses.
constexpr std::uint8_t kThrowProtectSteps = 6;

}  // namespace

// `f_` refers to the fighter inside the live state, so writes take effect at once, while `before`
// must outlive the stepper because only a reference is kept.
FighterStepper::FighterStepper(FightSim& sim, int index, const FightState& before)
    : sim_(sim), index_(index), before_(before), f_(sim.state_.fighters[index]), data_(*sim.data_[index]) {}

// Players are numbered from 1 in events. The move is filled in only during Attack, so the mode and
// move must be set before emitting.
void FighterStepper::emit(SimEventKind kind, std::int16_t code, std::int32_t value) {
  SimEvent e;
  e.kind = kind;
  e.player = static_cast<std::uint8_t>(index_ + 1);
  e.move = f_.mode == FighterMode::Attack ? f_.move : -1;
  e.code = code;
  e.value = value;
  e.x = f_.x;
  e.y = f_.y;
  sim_.emit(e);
}

// Leaving Attack drops the move index, so read anything needed from the move first. stunSteps is
// untouched; modes that count it down need it set separately.
void FighterStepper::setMode(FighterMode mode) {
  if (mode != FighterMode::Attack) f_.move = -1;
  f_.mode = mode;
  f_.modeSteps = 0;
}

MoveStance FighterStepper::stance() const {
  if (f_.y > 0 || isAirborneMode(f_.mode)) return MoveStance::Air;
  return command_.y < 0 ? MoveStance::Crouch : MoveStance::Stand;
}

// Only neutral calls this, so facing stays fixed through jumps, moves and stun. At equal x the old
// facing is kept.
void FighterStepper::faceOpponent() {
  const FighterState& other = before_.fighters[1 - index_];
  if (other.x > f_.x)
    f_.facing = 1;
  else if (other.x < f_.x)
    f_.facing = -1;
}

// The projectile flies before the mode's rule, so one spawned this step stays at its spawn point
// until the next. Integrating last lets a new velocity move the fighter in the same step.
void FighterStepper::advance(InputCommand command) {
  readCommand(command);
  advanceProjectile();
  runMode();
  integrate();
}

// Records the command and runs the step counters.
void FighterStepper::readCommand(InputCommand command) {
  // Locked inputs still push an empty command, so the history keeps advancing one entry per step.
  command_ = sim_.state_.inputsLocked ? InputCommand{} : command;
  f_.history.push(command_);
  for (int b = 0; b < kButtonCount; ++b) {
    if (f_.history.pressAge(static_cast<Button>(b)) == 0)
      emit(SimEventKind::ButtonPressed, static_cast<std::int16_t>(b));
  }
  // The counters stop at their limits; wrapping to 0 would make a long-held mode look newly
  // entered.
  if (f_.modeSteps < 0xFFFF) ++f_.modeSteps;
  if (f_.hitFlash < 0xFF) ++f_.hitFlash;
  if (f_.throwProtect > 0) --f_.throwProtect;
  if (f_.comboHits > 0 && f_.comboSteps < 0xFFFF) ++f_.comboSteps;
}

// The rule of the fighter's mode.
void FighterStepper::runMode() {
  switch (f_.mode) {
    case FighterMode::Intro:
      intro();
      break;
    case FighterMode::Idle:
    case FighterMode::WalkForward:
    case FighterMode::WalkBack:
    case FighterMode::Crouch:
      neutral();
      break;
    case FighterMode::JumpStart:
      jumpStart();
      break;
    case FighterMode::Airborne:
      airborne();
      break;
    case FighterMode::Landing:
      landing();
      break;
    case FighterMode::Attack:
      attack();
      break;
    case FighterMode::BlockStand:
    case FighterMode::BlockCrouch:
      block();
      break;
    case FighterMode::HitStun:
      hitStun();
      break;
    case FighterMode::AirHit:
      break;  // flies until it lands
    case FighterMode::KnockDown:
      knockDown();
      break;
    case FighterMode::WakeUp:
      wakeUp();
      break;
    case FighterMode::KnockedOut:
      break;
    case FighterMode::Outro:
      f_.vx = 0;
      break;
    case FighterMode::Thrown:
      f_.vx = 0;
      break;  // held: the hit resolver decides
  }
}

void FighterStepper::intro() {
  f_.vx = 0;
  if (f_.modeSteps >= data_.introSteps) {
    setMode(FighterMode::Idle);
    emit(SimEventKind::IntroFinished);
  }
}

void FighterStepper::neutral() {
  faceOpponent();
  if (sim_.state_.movementsLocked) {
    if (f_.mode != FighterMode::Idle) setMode(FighterMode::Idle);
    f_.vx = 0;
    return;
  }
  // Moves are tried before the jump, so an attack pressed together with up wins.
  if (tryStartMove(nullptr)) return;
  // Turns the screen direction into one relative to facing: holding left (-1) while facing left
  // (-1) gives +1, forward.
  const int forward = command_.x * f_.facing;
  FighterMode next = FighterMode::Idle;
  if (command_.y > 0) {
    setMode(FighterMode::JumpStart);
    // Stored as a screen direction and fixed here; changing the stick during the jump start does
    // not alter the jump.
    f_.jumpDirection = command_.x;
    f_.vx = 0;
    return;
  }
  if (command_.y < 0)
    next = FighterMode::Crouch;
  else if (forward > 0)
    next = FighterMode::WalkForward;
  else if (forward < 0)
    next = FighterMode::WalkBack;
  // Changing mode only when it differs lets modeSteps keep counting through a long walk or crouch.
  if (next != f_.mode) setMode(next);
  switch (next) {
    case FighterMode::WalkForward:
      f_.vx = data_.walkSpeed * f_.facing;
      break;
    case FighterMode::WalkBack:
      f_.vx = -data_.backSpeed * f_.facing;
      break;
    default:
      f_.vx = 0;
      break;
  }
}

void FighterStepper::jumpStart() {
  if (f_.modeSteps < kJumpStartSteps) return;
  setMode(FighterMode::Airborne);
  // y is still 0 here; integrate treats the positive vy as being in the air. With the default
  // values, gravity is taken off 17 first, so the first rise is about 16.1 units.
  f_.vy = data_.jumpVelocity;
  f_.vx = data_.jumpSpeed * f_.jumpDirection;
  f_.flags = static_cast<std::uint8_t>(f_.flags & ~FighterState::kAirMoveUsed);
  emit(SimEventKind::Jumped);
}

void FighterStepper::airborne() {
  if (!(f_.flags & FighterState::kAirMoveUsed) && !sim_.state_.movementsLocked) tryStartMove(nullptr);
}

void FighterStepper::landing() {
  if (f_.modeSteps < kLandingSteps) return;
  setMode(FighterMode::Idle);
  neutral();
}

void FighterStepper::attack() {
  const Move& move = data_.moves[static_cast<std::size_t>(f_.move)];
  // startMove has already run step 0, so a move of 20 total steps runs 0 to 19 and ends here when
  // moveStep reaches 20.
  ++f_.moveStep;
  if (f_.moveStep >= move.totalSteps()) {
    if (f_.y > 0) {
      setMode(FighterMode::Airborne);
      // Also covers a ground move that ended in the air: no air attack may follow before landing.
      f_.flags |= FighterState::kAirMoveUsed;
      return;
    }
    setMode(command_.y < 0 ? FighterMode::Crouch : FighterMode::Idle);
    f_.vx = 0;
    neutral();
    return;
  }
  // The other punch arriving just after a punch normal turns it into the
  // super, so pressing both a step apart still counts as together.
  if (f_.moveStep <= InputHistory::kSuperPairSteps && data_.superMove >= 0 && f_.gauge >= kSuperCost &&
      !move.input.special && !move.input.super && move.input.stance != MoveStance::Air &&
      (move.input.buttons & (buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch)))) {
    // An age no greater than moveStep means the press came no earlier than the move's start. With
    // light punch on the starting step and heavy punch on the next, moveStep is 1 and the ages are
    // 1 and 0, so both pass.
    const int lp = f_.history.recentPressAge(Button::LightPunch);
    const int hp = f_.history.recentPressAge(Button::HeavyPunch);
    if (lp <= f_.moveStep && hp <= f_.moveStep) {
      startMove(data_.superMove, buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch));
      return;
    }
  }
  // Likewise light punch and light kick a step apart are a throw.
  if (f_.moveStep <= InputHistory::kSuperPairSteps && !move.input.special && !move.input.super &&
      move.input.stance != MoveStance::Air && !move.grab &&
      (move.input.buttons & (buttonBit(Button::LightPunch) | buttonBit(Button::LightKick))) &&
      f_.history.recentPressAge(Button::LightPunch) <= f_.moveStep &&
      f_.history.recentPressAge(Button::LightKick) <= f_.moveStep) {
    // Neutral counts as forward; only holding away picks the back throw. If the fighter has no
    // such throw, the current move simply goes on.
    const int held = command_.x * (f_.facing < 0 ? -1 : 1);
    const int pick = data_.throwMove(held < 0 ? -1 : 1);
    if (pick >= 0) {
      startMove(pick, buttonBit(Button::LightPunch) | buttonBit(Button::LightKick));
      return;
    }
  }
  // A cancel needs contact as well as an open window, so a move that missed cannot be cancelled
  // here. The selector is limited to the move's own cancel list.
  if (f_.contact && move.cancelOpenAt(f_.moveStep) && !move.cancels.empty()) {
    const std::span<const std::int16_t> allowed(move.cancels);
    if (tryStartMove(&allowed)) return;
  }
  runMoveStep();
}

void FighterStepper::block() {
  const bool crouch = command_.y < 0;
  // Writes the mode directly, because setMode would restart modeSteps at every change between high
  // and low guard.
  f_.mode = crouch ? FighterMode::BlockCrouch : FighterMode::BlockStand;
  if (f_.stunSteps > 0) --f_.stunSteps;
  if (f_.stunSteps == 0) {
    f_.throwProtect = kThrowProtectSteps;
    setMode(crouch ? FighterMode::Crouch : FighterMode::Idle);
    neutral();
  }
}

void FighterStepper::hitStun() {
  if (f_.stunSteps > 0) --f_.stunSteps;
  if (f_.stunSteps == 0) {
    // The combo lasts exactly as long as the stun: a hit landing before this point still adds to
    // the same combo.
    endCombo(f_);
    f_.flags = static_cast<std::uint8_t>(f_.flags & ~FighterState::kCrouching);
    setMode(FighterMode::Idle);
    neutral();
  }
}

void FighterStepper::knockDown() {
  if (f_.stunSteps > 0) --f_.stunSteps;
  if (f_.stunSteps == 0) {
    setMode(FighterMode::WakeUp);
    // stunSteps is reused as the wake-up clock. neutral is not called, as the fighter must first
    // get up.
    f_.stunSteps = data_.wakeUpSteps;
  }
}

void FighterStepper::wakeUp() {
  if (f_.stunSteps > 0) --f_.stunSteps;
  if (f_.stunSteps == 0) {
    f_.throwProtect = kThrowProtectSteps;
    setMode(FighterMode::Idle);
    neutral();
  }
}

// A null `allowed` means a fresh start rather than a cancel. Returns false with nothing changed
// when no move is chosen, so callers go on with their own rule.
bool FighterStepper::tryStartMove(const std::span<const std::int16_t>* allowed) {
  const bool projectileOut = sim_.state_.projectiles[index_].inFlight();
  const MoveChoice choice = MoveSelector::choose(data_, f_, stance(), allowed, projectileOut);
  if (choice.move < 0) return false;
  startMove(choice.move, choice.consumed);
  return true;
}

void FighterStepper::startMove(int moveIndex, std::uint8_t consumedButtons) {
  const Move& move = data_.moves[static_cast<std::size_t>(moveIndex)];
  for (int b = 0; b < kButtonCount; ++b) {
    if (consumedButtons & (1u << b)) f_.history.consume(static_cast<Button>(b));
  }
  // Must be read before setMode: Attack is not an airborne mode, so afterwards a fighter at y = 0
  // would count as grounded.
  const bool inAir = f_.y > 0 || isAirborneMode(f_.mode);
  if (move.input.super) f_.gauge = std::max(0, f_.gauge - kSuperCost);
  // An air move keeps the jump's sideways speed and spends the jump's one attack; a ground move
  // stops the walk.
  if (inAir)
    f_.flags |= FighterState::kAirMoveUsed;
  else
    f_.vx = 0;
  if (command_.y < 0 && !inAir)
    f_.flags |= FighterState::kCrouching;
  else
    f_.flags = static_cast<std::uint8_t>(f_.flags & ~FighterState::kCrouching);
  setMode(FighterMode::Attack);
  f_.move = static_cast<std::int16_t>(moveIndex);
  f_.moveStep = 0;
  // Clearing these lets the new move's hit boxes connect afresh, and makes a cancel out of it wait
  // for its own contact.
  f_.hitMask = 0;
  f_.contact = 0;
  emit(SimEventKind::MoveStarted);
  runMoveStep();
}

void FighterStepper::runMoveStep() {
  const Move& move = data_.moves[static_cast<std::size_t>(f_.move)];
  const int step = f_.moveStep;
  const int facing = f_.facing;
  // Friction comes before the impulses, so an impulse acts at full strength on its own step: a vx
  // of 8 gives 8, then about 6.8, then 5.8.
  if (move.input.stance != MoveStance::Air && f_.y <= 0) f_.vx = f_.vx.percent(kMoveFrictionPercent);
  for (const MoveImpulse& imp : move.impulses) {
    if (imp.step != step) continue;
    f_.vx = imp.vx * facing;
    // A zero vy means no vertical change, so an impulse cannot halt a rise or fall.
    if (imp.vy != 0) f_.vy = imp.vy;
  }
  if (move.projectile && move.projectile->spawnStep == step) {
    ProjectileState& p = sim_.state_.projectiles[index_];
    // Each fighter has one projectile slot; while it is in flight, the move plays on without
    // throwing another.
    if (!p.inFlight()) {
      const ProjectileSpec& shot = *move.projectile;
      p.active = 1;
      // Kept with the projectile because it can outlive the move that threw it.
      p.move = f_.move;
      p.x = f_.x + shot.offsetX * facing;
      p.y = f_.y + kProjectileHeightY[static_cast<int>(shot.height)];
      p.vx = shot.speed * facing;
      p.stepsLeft = shot.lifeSteps;
      p.age = 0;
      emit(SimEventKind::ProjectileThrown);
    }
  }
  // A particle event carries the effect's index in the move; a visibility event carries the bone,
  // with 1 for shown and 0 for hidden.
  for (std::size_t i = 0; i < move.effects.size(); ++i) {
    const MoveEffect& fx = move.effects[i];
    if (fx.step != step) continue;
    if (fx.kind == MoveEffect::Kind::Particle)
      emit(SimEventKind::ParticleEffect, static_cast<std::int16_t>(i));
    else
      emit(SimEventKind::BodyVisibility, static_cast<std::int16_t>(fx.bone), fx.visible ? 1 : 0);
  }
}

void FighterStepper::advanceProjectile() {
  ProjectileState& p = sim_.state_.projectiles[index_];
  if (!p.inFlight()) return;
  p.x += p.vx;
  ++p.age;
  if (p.stepsLeft > 0) --p.stepsLeft;
  const StageData& stage = *sim_.stage_;
  if (p.stepsLeft == 0 || p.x < stage.left - 200 || p.x > stage.right + 200) {
    p.active = 0;
    // Built by hand because the member emit would report the fighter's position and current move,
    // not the projectile's.
    SimEvent e;
    e.kind = SimEventKind::ProjectileGone;
    e.player = static_cast<std::uint8_t>(index_ + 1);
    e.move = p.move;
    e.x = p.x;
    e.y = p.y;
    sim_.emit(e);
  }
}

void FighterStepper::integrate() {
  // The vy test lets a take-off from y = 0 leave the floor. The early return skips friction and
  // pushback, so pushVx waits until the fighter is grounded.
  const bool inAir = f_.y > 0 || f_.vy > 0;
  if (inAir) {
    f_.vy -= data_.gravity;
    f_.x += f_.vx;
    f_.y += f_.vy;
    if (f_.y <= 0) land();
    return;
  }
  f_.x += f_.vx;
  if (f_.pushVx != 0) {
    // The pushback of a hit or block against a defender at the wall.
    f_.x += f_.pushVx;
    // A pushback of 4 moves the fighter 4, then about 3.2, then 2.6 units, until it falls below
    // the stop speed.
    f_.pushVx = f_.pushVx.percent(kPushbackFrictionPercent);
    if (abs(f_.pushVx) < kStopSpeed) f_.pushVx = 0;
  }
  // Only modes without control slide to a stop here; walking and moves set their own speed in
  // their rules.
  switch (f_.mode) {
    case FighterMode::HitStun:
    case FighterMode::BlockStand:
    case FighterMode::BlockCrouch:
    case FighterMode::KnockDown:
    case FighterMode::WakeUp:
    case FighterMode::KnockedOut:
      f_.vx = f_.vx.percent(kGroundFrictionPercent);
      if (abs(f_.vx) < kStopSpeed) f_.vx = 0;
      break;
    default:
      break;
  }
}

void FighterStepper::land() {
  f_.y = 0;
  f_.vy = 0;
  f_.flags = static_cast<std::uint8_t>(f_.flags & ~FighterState::kAirMoveUsed);
  switch (f_.mode) {
    case FighterMode::Airborne:
      setMode(FighterMode::Landing);
      f_.vx = 0;
      break;
    case FighterMode::Attack:
      // An air move is cut short by the floor, while a ground move that hopped keeps running to
      // its last step.
      if (data_.moves[static_cast<std::size_t>(f_.move)].input.stance == MoveStance::Air) {
        setMode(FighterMode::Landing);
        f_.vx = 0;
      }
      break;
    // vx is kept, so the body slides on under ground friction. A fighter without life skips the
    // knock-down and never reaches wake-up.
    case FighterMode::AirHit:
      endCombo(f_);
      if (f_.life <= 0) {
        setMode(FighterMode::KnockedOut);
      } else {
        setMode(FighterMode::KnockDown);
        f_.stunSteps = data_.knockDownSteps;
      }
      break;
    default:
      break;
  }
  // Sent after the mode change, so an air move cut short by landing is no longer named in the
  // event.
  emit(SimEventKind::Landed);
}

}  // namespace fight
