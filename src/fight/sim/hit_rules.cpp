#include "fight/sim/hit_rules.h"

#include <algorithm>

namespace fight {

std::int32_t HitRules::scaledDamage(std::int32_t damage, int comboHit) {
  const int n = std::max(comboHit, 1);
  const int percent = std::max(kMinComboScalePercent, 100 - 10 * (n - 1));
  return static_cast<std::int32_t>(static_cast<std::int64_t>(damage) * percent / 100);
}

std::int32_t HitRules::takenDamage(std::int32_t damage, std::int32_t permille) {
  if (damage <= 0) return 0;
  const auto taken = static_cast<std::int32_t>(static_cast<std::int64_t>(damage) * std::max(permille, 0) / 1000);
  return std::max(taken, 1);
}

bool HitRules::heightBlocks(HitLevel level, bool crouching) {
  switch (level) {
    case HitLevel::High: return true;
    case HitLevel::Low: return crouching;
    case HitLevel::Overhead: return !crouching;
  }
  return false;
}

int HitRules::awayFrom(const FighterState& defender, float sourceX) {
  if (sourceX < defender.x) return 1;
  if (sourceX > defender.x) return -1;
  return -defender.facing;
}

bool HitRules::blocks(const FighterState& defender, InputCommand command, float sourceX,
                      HitLevel level) {
  if (!defender.grounded() || defender.y > 0) return false;
  switch (defender.mode) {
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
      return false;
    default:
      return true;
  }
}

bool HitRules::juggleAllowed(const FighterState& defender, bool moveJuggles) {
  if (defender.mode != FighterMode::AirHit) return true;
  return moveJuggles && defender.juggleHits < kMaxJuggleHits;
}

}  // namespace fight
