// SimEvent: what happened in one simulation step, for presentation and for
// the battle hub (hits, blocks, moves started, basic moves, presses,
// knock-outs, body visibility, particle effects, projectiles, the end of an
// intro, a low-life recovery). FightSim collects the events of each step in the order they
// happened; they are not part of the saved state.
#pragma once

#include <cstdint>
#include <string_view>

#include "fight/sim/fixed.h"

namespace fight {

enum class SimEventKind : std::uint8_t {
  MoveStarted,       // player started move `move`
  BasicMove,         // player now plays basic move `code` (BasicMove)
  ButtonPressed,     // player pressed button `code` (Button)
  Hit,               // player's move or projectile hit the opponent
  Block,             // player's move or projectile was blocked
  KnockOut,          // player's life reached 0
  BodyVisibility,    // move `move` shows (value 1) or hides (0) bone `code` (Bone)
  ParticleEffect,    // move `move`'s effect `code` names a particle effect
  ProjectileThrown,  // player's projectile left the hand
  ProjectileClash,   // both projectiles met and cancelled (player 1's event)
  ProjectileGone,    // player's projectile ran out or left the stage
  IntroFinished,     // player's intro ended (the battle casts the new round)
  Landed,            // player touched the floor
  Jumped,            // player left the floor
  LifeRecovered,     // player's low life recovered by `value` (the once-per-fight recovery)
  Throw,             // player's throw `move` landed (value: damage)
  ThrowTech,         // player escaped the opponent's throw: both pushed apart
  Hitstop,           // both fighters freeze for `value` steps (player: the attacker)
};

std::string_view simEventKindName(SimEventKind kind);

struct SimEvent {
  SimEventKind kind = SimEventKind::MoveStarted;
  std::uint8_t player = 1;     // 1 or 2: the fighter it is about (the attacker for Hit/Block)
  bool projectile = false;     // Hit/Block by a projectile
  bool counter = false;        // Hit: it interrupted the defender's start-up (a counter hit)
  std::uint8_t comboHits = 0;  // Hit: the combo's hit count so far (1 = first hit)
  std::int16_t move = -1;      // the player's move index, -1 none
  std::int16_t hitBox = -1;    // Hit/Block: hit box index of that move (-1 projectile)
  std::int16_t code = 0;       // BasicMove, Button, Bone, or index into Move::effects
  std::int32_t value = 0;      // Hit/Block: damage dealt (chip on a block); LifeRecovered: life gained
  std::int32_t life = 0;       // Hit/Block/KnockOut: the defender's life afterwards (LifeRecovered: the player's)
  Fixed x = 0;                 // where it happened (hit spark)
  Fixed y = 0;
};

}  // namespace fight
