// Move: one entry of a fighter's move set, read from data: how it is
// entered, its frame data (startup, active, recovery, in steps), what a hit
// does, its hit boxes, its poses (solved into bone ends for every step at
// load), an optional projectile, cancels, and the effects the presentation
// hears about. Steps are numbered from 0; the active steps are startup to
// startup + active - 1; ranges in data include both ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fight/sim/fixed.h"
#include "fight/sim/fighter_state.h"
#include "fight/sim/input_history.h"
#include "fight/sim/skeleton.h"

namespace fight {

// high: blocked standing or crouching; low: only crouching; overhead: only
// standing.
enum class HitLevel : std::uint8_t { High = 0, Low = 1, Overhead = 2 };

enum class MoveStance : std::uint8_t { Stand = 0, Crouch = 1, Air = 2 };

// A rectangle relative to the fighter for a fighter facing right: x, y are
// the bottom-left corner.
struct Rect {
  Fixed x = 0;
  Fixed y = 0;
  Fixed w = 0;
  Fixed h = 0;
};

// A hit box lives on a bone's end (a circle that follows the drawn limb) or
// is a rectangle relative to the fighter.
struct HitBox {
  std::uint16_t from = 0;  // first step, inclusive
  std::uint16_t to = 0;    // last step, inclusive
  bool onBone = true;
  Bone bone = Bone::ForeArmR;
  Fixed radius = 12;
  Rect rect;  // when !onBone
  // A hit by this box knocks down even when the move does not (the last
  // blow of a multi-hit super ends the combo on the floor).
  bool knockdown = false;
};

// The height a projectile flies at, a choice of its move: low skims the
// floor, mid hits a standing or crouching opponent, high passes over every
// crouching opponent (a duck beats it) and hits a standing one. The roster
// check holds every fighter's boxes to these heights.
enum class ProjectileHeight : std::uint8_t { Low = 0, Mid = 1, High = 2 };
// Centre height above the floor of each ProjectileHeight, and the largest
// radius a projectile may have so that the heights mean what they say.
inline constexpr Fixed kProjectileHeightY[3] = {30, 70, 128};
inline constexpr Fixed kMaxProjectileRadius = 20;

struct ProjectileSpec {
  std::uint16_t spawnStep = 0;  // move step it leaves the hand
  Fixed speed = 8;              // units per step, forwards
  std::uint16_t lifeSteps = 90;
  Fixed offsetX = 60;  // spawn point in front of the thrower
  ProjectileHeight height = ProjectileHeight::Mid;
  Fixed radius = 18;
  std::int32_t damage = 60;
  std::int32_t chip = 8;
  std::uint16_t hitstun = 18;
  std::uint16_t blockstun = 12;
  HitLevel hit = HitLevel::High;
  Fixed knockback = 5;
  bool knockdown = false;
  std::int32_t gauge = 6;
};

// How a move is entered.
struct MoveInput {
  std::uint8_t buttons = 0;  // any of these buttons (bits); 0 = none
  Motion motion = Motion::None;
  MoveStance stance = MoveStance::Stand;
  bool super = false;          // both punches with a full gauge
  bool special = false;        // listed among the fighter's specials
  std::int8_t direction = 0;   // a command normal: +1 forward or -1 back held (0 any)
  std::int8_t throwInput = 0;  // light punch and light kick together: +1 forward (or neutral), -1 back
};

// A grab: the move takes hold of an opponent in reach on its first active
// step instead of hitting. It misses an airborne, hit-stunned, block-stunned,
// knocked-down or just-woken opponent; the held opponent may tech (light
// punch and light kick) within kTechWindowSteps of the grab, which pushes
// both apart with no damage; otherwise the throw deals the move's damage and
// knocks down.
struct ThrowData {
  Fixed range = 70;  // the most distance between the two fighters' positions
  bool techable = true;
  bool back = false;  // the opponent lands behind the thrower
  Fixed launch = 6;   // upward speed of the thrown opponent
};
inline constexpr int kTechWindowSteps = 7;

// A velocity set at one step of a move, forward-relative (a lunge, a rise).
struct MoveImpulse {
  std::uint16_t step = 0;
  Fixed vx = 0;
  Fixed vy = 0;
};

// Something the presentation hears at a step: a particle effect by name, or
// a bone shown or hidden.
struct MoveEffect {
  enum class Kind : std::uint8_t { Particle, Visibility };
  std::uint16_t step = 0;
  Kind kind = Kind::Particle;
  std::string name;  // particle effect name
  Bone bone = Bone::Hip;
  bool visible = true;
};

struct PoseKey {
  std::uint16_t step = 0;
  std::string pose;
};

struct Move {
  std::string id;
  std::string name;
  MoveInput input;
  std::uint16_t startup = 1;
  std::uint16_t active = 1;
  std::uint16_t recovery = 1;
  std::int32_t damage = 0;
  std::int32_t chip = 0;
  std::uint16_t hitstun = 0;
  std::uint16_t blockstun = 0;
  HitLevel hit = HitLevel::High;
  Fixed knockback = 0;
  std::int32_t cancelFrom = -1;  // inclusive window, -1 none
  std::int32_t cancelTo = -1;
  std::vector<std::string> cancelIds;
  std::vector<std::int16_t> cancels;  // move indices, resolved at load
  std::int32_t gauge = 0;             // gained by the attacker on hit
  bool juggle = false;
  bool knockdown = false;
  Fixed launch = 9;                    // upward speed of a knock-down hit
  std::int32_t invulnerableFrom = -1;  // steps the fighter cannot be hit
  std::int32_t invulnerableTo = -1;
  std::vector<HitBox> hitBoxes;
  std::vector<PoseKey> poses;
  std::optional<ProjectileSpec> projectile;
  std::optional<ThrowData> grab;
  std::uint8_t hitstop = 0;       // freeze on hit in steps (0: from the damage)
  std::uint8_t blockHitstop = 0;  // freeze on block in steps (0: from the hit's)
  std::vector<MoveImpulse> impulses;
  std::vector<MoveEffect> effects;
  std::string sound;  // sound name the presentation plays
  // Bone ends at every step, solved at load: frames[step].
  std::vector<BoneEnds> frames;

  int totalSteps() const { return startup + active + recovery; }
  MovePhase phaseAt(int step) const {
    if (step < startup) return MovePhase::Startup;
    if (step < startup + active) return MovePhase::Active;
    return MovePhase::Recovery;
  }
  bool invulnerableAt(int step) const { return step >= invulnerableFrom && step <= invulnerableTo; }
  bool cancelOpenAt(int step) const { return step >= cancelFrom && step <= cancelTo; }
};

std::string_view hitLevelName(HitLevel level);
std::string_view projectileHeightName(ProjectileHeight height);

}  // namespace fight
