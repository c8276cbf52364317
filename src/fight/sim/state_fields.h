#pragma once
// StateFields: every field of the simulation state, listed once, with the
// checksum that covers it (state_hash.h): the step checksum (the fight
// itself), the full checksum only (the AIs' memory, which a replay does not
// carry), or none (reserved bytes, not part of the value). The lists must
// account for every byte of their structs, in order and without gaps; the
// checks below fail the build otherwise, so a new field cannot be added
// without being listed here. A test changes each listed field in turn and
// checks that exactly the checksums named here see it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fight/sim/fight_state.h"

namespace fight {

enum class Checksum : std::uint8_t {
  Step,      // stateHash and fullStateHash
  FullOnly,  // fullStateHash only
  None,      // neither
};

struct StateField {
  const char* name;
  std::size_t offset;  // within the enclosing struct
  std::size_t size;
  Checksum checksum;
  // The fields a nested struct is made of (offsets relative to this field);
  // empty for a plain value (a scalar or an array of them).
  std::span<const StateField> parts = {};
};

struct StateFields {
  static constexpr StateField kInputHistory[] = {
      {"commands", offsetof(InputHistory, commands_), sizeof(InputHistory::commands_), Checksum::Step},
      {"head", offsetof(InputHistory, head_), sizeof(InputHistory::head_), Checksum::Step},
      {"count", offsetof(InputHistory, count_), sizeof(InputHistory::count_), Checksum::Step},
      {"pressAge", offsetof(InputHistory, pressAge_), sizeof(InputHistory::pressAge_), Checksum::Step},
  };

#define VELKAN_FIELD(Struct, field, checksum) \
  StateField { #field, offsetof(Struct, field), sizeof(Struct::field), Checksum::checksum }

  static constexpr StateField kHabitTable[] = {
      VELKAN_FIELD(HabitTable, counts, FullOnly),        VELKAN_FIELD(HabitTable, lastMove, FullOnly),
      VELKAN_FIELD(HabitTable, lastMoveStep, FullOnly),  VELKAN_FIELD(HabitTable, lastMode, FullOnly),
      VELKAN_FIELD(HabitTable, lastSituation, FullOnly), VELKAN_FIELD(HabitTable, watched, FullOnly),
      VELKAN_FIELD(HabitTable, reserved, None),
  };

  static constexpr StateField kAiMemory[] = {
      VELKAN_FIELD(AiMemory, rng, FullOnly),         VELKAN_FIELD(AiMemory, seen, FullOnly),
      VELKAN_FIELD(AiMemory, plan, FullOnly),        VELKAN_FIELD(AiMemory, held, FullOnly),
      VELKAN_FIELD(AiMemory, holdSteps, FullOnly),   VELKAN_FIELD(AiMemory, seenHead, FullOnly),
      VELKAN_FIELD(AiMemory, seenCount, FullOnly),   VELKAN_FIELD(AiMemory, planLength, FullOnly),
      VELKAN_FIELD(AiMemory, planPos, FullOnly),     VELKAN_FIELD(AiMemory, action, FullOnly),
      VELKAN_FIELD(AiMemory, blockSteps, FullOnly),  VELKAN_FIELD(AiMemory, blockCrouch, FullOnly),
      VELKAN_FIELD(AiMemory, idleSteps, FullOnly),   VELKAN_FIELD(AiMemory, threatLatch, FullOnly),
      VELKAN_FIELD(AiMemory, lastAction, FullOnly),  VELKAN_FIELD(AiMemory, repeatCount, FullOnly),
      VELKAN_FIELD(AiMemory, lastCommand, FullOnly), VELKAN_FIELD(AiMemory, reserved, None),
      {"habits", offsetof(AiMemory, habits), sizeof(HabitTable), Checksum::FullOnly, kHabitTable},
      VELKAN_FIELD(AiMemory, punishMark, FullOnly),
      VELKAN_FIELD(AiMemory, jumpMark, FullOnly),    VELKAN_FIELD(AiMemory, guardSteps, FullOnly),
      VELKAN_FIELD(AiMemory, guardHeight, FullOnly), VELKAN_FIELD(AiMemory, threatRolled, FullOnly),
      VELKAN_FIELD(AiMemory, searchSteps, FullOnly), VELKAN_FIELD(AiMemory, blowMark, FullOnly),
      VELKAN_FIELD(AiMemory, reserved3, None),
  };

  static constexpr StateField kFighterState[] = {
      VELKAN_FIELD(FighterState, x, Step),
      VELKAN_FIELD(FighterState, y, Step),
      VELKAN_FIELD(FighterState, vx, Step),
      VELKAN_FIELD(FighterState, vy, Step),
      VELKAN_FIELD(FighterState, life, Step),
      VELKAN_FIELD(FighterState, gauge, Step),
      VELKAN_FIELD(FighterState, move, Step),
      VELKAN_FIELD(FighterState, moveStep, Step),
      VELKAN_FIELD(FighterState, modeSteps, Step),
      VELKAN_FIELD(FighterState, stunSteps, Step),
      VELKAN_FIELD(FighterState, mode, Step),
      VELKAN_FIELD(FighterState, facing, Step),
      VELKAN_FIELD(FighterState, hitMask, Step),
      VELKAN_FIELD(FighterState, contact, Step),
      VELKAN_FIELD(FighterState, comboHits, Step),
      VELKAN_FIELD(FighterState, juggleHits, Step),
      VELKAN_FIELD(FighterState, jumpDirection, Step),
      VELKAN_FIELD(FighterState, flags, Step),
      VELKAN_FIELD(FighterState, basic, Step),
      VELKAN_FIELD(FighterState, hitFlash, Step),
      VELKAN_FIELD(FighterState, throwProtect, Step),
      VELKAN_FIELD(FighterState, comboMoveCount, Step),
      VELKAN_FIELD(FighterState, comboDamage, Step),
      VELKAN_FIELD(FighterState, comboSteps, Step),
      VELKAN_FIELD(FighterState, thrownBy, Step),
      VELKAN_FIELD(FighterState, comboMoves, Step),
      VELKAN_FIELD(FighterState, pushVx, Step),
      VELKAN_FIELD(FighterState, damageTakenPermille, Step),
      VELKAN_FIELD(FighterState, lowLifeRecovery, Step),
      VELKAN_FIELD(FighterState, reserved2, None),
      {"history", offsetof(FighterState, history), sizeof(InputHistory), Checksum::Step, kInputHistory},
      {"ai", offsetof(FighterState, ai), sizeof(AiMemory), Checksum::FullOnly, kAiMemory},
  };

  static constexpr StateField kProjectileState[] = {
      VELKAN_FIELD(ProjectileState, x, Step),         VELKAN_FIELD(ProjectileState, y, Step),
      VELKAN_FIELD(ProjectileState, vx, Step),        VELKAN_FIELD(ProjectileState, move, Step),
      VELKAN_FIELD(ProjectileState, stepsLeft, Step), VELKAN_FIELD(ProjectileState, age, Step),
      VELKAN_FIELD(ProjectileState, active, Step),    VELKAN_FIELD(ProjectileState, reserved, None),
  };

  static constexpr StateField kFightState[] = {
      {"fighters[0]", offsetof(FightState, fighters), sizeof(FighterState), Checksum::Step, kFighterState},
      {"fighters[1]", offsetof(FightState, fighters) + sizeof(FighterState), sizeof(FighterState), Checksum::Step,
       kFighterState},
      {"projectiles[0]", offsetof(FightState, projectiles), sizeof(ProjectileState), Checksum::Step, kProjectileState},
      {"projectiles[1]", offsetof(FightState, projectiles) + sizeof(ProjectileState), sizeof(ProjectileState),
       Checksum::Step, kProjectileState},
      VELKAN_FIELD(FightState, step, Step),
      VELKAN_FIELD(FightState, inputsLocked, Step),
      VELKAN_FIELD(FightState, movementsLocked, Step),
      VELKAN_FIELD(FightState, damageLocked, Step),
      VELKAN_FIELD(FightState, hitstop, Step),
  };

#undef VELKAN_FIELD

  // Whether `fields` cover `size` bytes in order, without gap or overlap,
  // and every nested struct is covered by its parts the same way.
  static constexpr bool coverEveryByte(std::span<const StateField> fields, std::size_t size) {
    std::size_t at = 0;
    for (const StateField& f : fields) {
      if (f.offset != at) return false;
      if (!f.parts.empty() && !coverEveryByte(f.parts, f.size)) return false;
      at += f.size;
    }
    return at == size;
  }
};

// A field added to the state without being listed above fails here.
static_assert(StateFields::coverEveryByte(StateFields::kInputHistory, sizeof(InputHistory)));
static_assert(StateFields::coverEveryByte(StateFields::kHabitTable, sizeof(HabitTable)));
static_assert(StateFields::coverEveryByte(StateFields::kAiMemory, sizeof(AiMemory)));
static_assert(StateFields::coverEveryByte(StateFields::kFighterState, sizeof(FighterState)));
static_assert(StateFields::coverEveryByte(StateFields::kProjectileState, sizeof(ProjectileState)));
static_assert(StateFields::coverEveryByte(StateFields::kFightState, sizeof(FightState)));

// The sizes as they are; a change here means a field came or went: list
// it above and hash it in state_hash.cpp, then update the size.
static_assert(sizeof(InputHistory) == 52);
static_assert(sizeof(Perception) == 12);
static_assert(sizeof(AiMemory) == 848);
static_assert(sizeof(FighterState) == 976);
static_assert(sizeof(ProjectileState) == 20);
static_assert(sizeof(FightState) == 2000);

}  // namespace fight
