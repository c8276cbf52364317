// FighterMode: the state a fighter is in. Each mode has one function in
// FighterStepper that decides the next mode from the command and counters.
#pragma once

#include <cstdint>
#include <string_view>

namespace fight {

enum class FighterMode : std::uint8_t {
  Intro = 0,
  Idle,
  WalkForward,
  WalkBack,
  Crouch,
  JumpStart,
  Airborne,
  Landing,
  Attack,
  BlockStand,
  BlockCrouch,
  HitStun,
  AirHit,
  KnockDown,
  WakeUp,
  KnockedOut,
  Outro,
  Thrown,  // held by the opponent's throw: its tech window, then the throw lands
};
inline constexpr int kFighterModeCount = 18;

std::string_view fighterModeName(FighterMode mode);

// Modes in which the fighter's feet are off the floor.
constexpr bool isAirborneMode(FighterMode mode) { return mode == FighterMode::Airborne || mode == FighterMode::AirHit; }

// The basic moves a fighter plays outside a move from data; the battle hub
// hears their codes (FireBasicMove) and the front-end draws their poses.
enum class BasicMove : std::uint8_t {
  Idle = 0,
  WalkForward,
  WalkBack,
  Crouch,
  JumpStart,
  JumpUp,
  Landing,
  BlockStand,
  BlockCrouch,
  HitStand,
  HitCrouch,
  AirHit,
  KnockDown,
  WakeUp,
  KnockedOut,
  Intro,
  Outro,
};
inline constexpr int kBasicMoveCount = 17;

std::string_view basicMoveName(BasicMove move);
bool basicMoveFromName(std::string_view name, BasicMove& out);

}  // namespace fight
