/*
 * Answers the resolver's questions about a blow from the values passed in, without changing any
 * state. hittable and juggleAllowed decide whether a blow may land, blocks combines direction and
 * height to see if it is stopped, and the damage and hitstun functions size what is left. Throws
 * have their own test in throwable.
 */
#include "fight/sim/hit_rules.h"

#include <algorithm>

namespace fight {

std::int32_t HitRules::scaledDamage(std::int32_t damage, int comboHit, int repeats) {
  const int n = std::max(comboHit, 1);
  const int r = std::max(repeats, 0);
  // Hit 3 with one repeat gives 100 - 20 - 20 = 60%, above its floor of 30. Hit 8 without repeats
  // would give 30% and is raised to 40.
  const int floor = std::max(10, kMinComboScalePercent - 10 * r);
  const int percent = std::max(floor, 100 - 10 * (n - 1) - kRepeatScalePercent * r);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(damage) * percent / 100);
}

std::uint16_t HitRules::decayedHitstun(std::uint16_t hitstun, int comboHit, int repeats, int comboSteps) {
  if (comboSteps >= kComboClockSteps) return 1;
  // A hitstun of 20 on hit 3 with one repeat becomes 20 - 2 - 4 = 14.
  const int decayed =
      hitstun - kHitstunDecayPerHit * (std::max(comboHit, 1) - 1) - kRepeatHitstunSteps * std::max(repeats, 0);
  return static_cast<std::uint16_t>(std::max(decayed, 1));
}

bool HitRules::throwable(const FighterState& d, bool invulnerableNow) {
  if (d.life <= 0 || invulnerableNow || d.throwProtect > 0 || d.y > 0) return false;
  // The throwable modes are listed, so a new mode cannot be thrown until it is added here.
  switch (d.mode) {
    case FighterMode::Idle:
    case FighterMode::WalkForward:
    case FighterMode::WalkBack:
    case FighterMode::Crouch:
    case FighterMode::JumpStart:
    case FighterMode::Landing:
      return true;
    case FighterMode::Attack:
      return true;  // a grounded move (the height test above keeps air moves out)
    default:
      return false;  // airborne, hit- or blockstun, down, waking up, held, intro, outro
  }
}

std::int32_t HitRules::takenDamage(std::int32_t damage, std::int32_t permille) {
  if (damage <= 0) return 0;
  const auto taken = static_cast<std::int32_t>(static_cast<std::int64_t>(damage) * std::max(permille, 0) / 1000);
  // A blow of 5 at 100 permille rounds down to 0 and is raised to 1.
  return std::max(taken, 1);
}

bool HitRules::heightBlocks(HitLevel level, bool crouching) {
  switch (level) {
    case HitLevel::High:
      return true;
    case HitLevel::Low:
      return crouching;
    case HitLevel::Overhead:
      return !crouching;
  }
  return false;
}

int HitRules::awayFrom(const FighterState& defender, Fixed sourceX) {
  if (sourceX < defender.x) return 1;
  if (sourceX > defender.x) return -1;
  return -defender.facing;
}

bool HitRules::blocks(const FighterState& defender, InputCommand command, Fixed sourceX, HitLevel level) {
  if (!defender.grounded() || defender.y > 0) return false;
  switch (defender.mode) {
    // The block modes are included so that a blocker can stop the next blow, and its height
    // follows the current command, not the stance it is in.
    case FighterMode::Idle:
    case FighterMode::WalkForward:
    case FighterMode::WalkBack:
    case FighterMode::Crouch:
    case FighterMode::BlockStand:
    case FighterMode::BlockCrouch:
      break;
    default:
      return false;  // attacking, jumping, stunned, down
  }
  // A neutral stick gives 0 and so does not block.
  if (command.x != awayFrom(defender, sourceX)) return false;
  return heightBlocks(level, command.y < 0);
}

bool HitRules::hittable(const FighterState& defender, bool invulnerableNow) {
  if (defender.life <= 0 || invulnerableNow) return false;
  switch (defender.mode) {
    case FighterMode::KnockDown:
    case FighterMode::WakeUp:
    case FighterMode::KnockedOut:
    case FighterMode::Intro:
    case FighterMode::Outro:
    case FighterMode::Thrown:
      return false;
    // Unlike in throwable, a mode not listed can be hit; juggleAllowed then narrows AirHit.
    default:
      return true;
  }
}

bool HitRules::juggleAllowed(const FighterState& defender, bool moveJuggles) {
  if (defender.mode != FighterMode::AirHit) return true;
  return moveJuggles && defender.juggleHits < kMaxJuggleHits && defender.comboSteps < kComboClockSteps;
}

}  // namespace fight
