/*
 * Turns fighter modes and basic moves into text names, and a basic move's name back into its
 * value. Both tables are indexed by enumerator value, so their order must follow the enums in the
 * header.
 */
#include "fight/sim/fighter_mode.h"

namespace fight {

namespace {
constexpr std::string_view kModeNames[kFighterModeCount] = {
    "Intro",      "Idle",        "WalkForward", "WalkBack", "Crouch",    "JumpStart", "Airborne",   "Landing", "Attack",
    "BlockStand", "BlockCrouch", "HitStun",     "AirHit",   "KnockDown", "WakeUp",    "KnockedOut", "Outro",   "Thrown",
};
constexpr std::string_view kBasicNames[kBasicMoveCount] = {
    "idle",      "walkForward", "walkBack",    "crouch",   "jumpStart", "jumpUp",
    "landing",   "blockStand",  "blockCrouch", "hitStand", "hitCrouch", "airHit",
    "knockDown", "wakeUp",      "knockedOut",  "intro",    "outro",
};
}  // namespace

std::string_view fighterModeName(FighterMode mode) {
  const auto i = static_cast<int>(mode);
  return i < kFighterModeCount ? kModeNames[i] : std::string_view("?");
}

std::string_view basicMoveName(BasicMove move) {
  const auto i = static_cast<int>(move);
  return i < kBasicMoveCount ? kBasicNames[i] : std::string_view("?");
}

// The match is exact and case-sensitive. On an unknown name `out` keeps its old value, so test the
// result before using it.
bool basicMoveFromName(std::string_view name, BasicMove& out) {
  for (int i = 0; i < kBasicMoveCount; ++i) {
    if (kBasicNames[i] == name) {
      out = static_cast<BasicMove>(i);
      return true;
    }
  }
  return false;
}

}  // namespace fight
