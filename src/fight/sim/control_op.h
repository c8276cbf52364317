// ControlOp: an action the battle applies to the simulation between steps
// (locks, intro, a new round, a revive, the outro, ...), as data. FightSim
// applies it and a replay records it with the step it came before, so a
// replay plays the round flow again too.
#pragma once

#include <cstdint>
#include <string_view>

namespace fight {

enum class ControlKind : std::uint8_t {
  LockInputs,          // flag: commands are read as neutral while on
  LockMovements,       // flag: no walking, jumping or attacking while on
  LockDamage,          // flag: hits deal no damage while on (timer at 0)
  StartIntro,          // both fighters play their intro
  ResetRound,          // flag: reset positions; flag2: refill life
  Revive,              // player: half life, back on their feet
  StartOutro,          // player plays the victory outro
  StopMoves,           // both fighters stop their moves
  ClearProjectiles,    // every projectile in flight is removed
  SetLife,             // player's life = value (training, tests)
  SetGauge,            // player's gauge = value
  SetDamageTaken,      // player takes value per mille of every blow's damage for the fight
  ArmLowLifeRecovery,  // flag: player recovers life once when it runs low (off: never)
  PlaceFighters,       // both fighters stand again, life kept: value 0 at the round start, -1 / 1
                       // with `player` in the left / right corner and the other in front (training)
};

std::string_view controlKindName(ControlKind kind);
bool controlKindFromName(std::string_view name, ControlKind& out);

struct ControlOp {
  ControlKind kind = ControlKind::StopMoves;
  std::uint8_t player = 0;  // 1 or 2 where it concerns one fighter
  bool flag = false;
  bool flag2 = false;
  std::int32_t value = 0;
  bool operator==(const ControlOp&) const = default;
};

}  // namespace fight
