// FighterData: one fighter's character definition read from
// assets/fighters/NAME.json: its name and portraits, speeds, life, bones,
// hurt boxes, palette and costumes, named poses, its basic animations, its
// move set and its AI instruction sets. Loading resolves every name (poses,
// cancels, bones) and solves the bone ends of every step, so the simulation
// only looks numbers up. Read-only during a fight.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "fight/sim/fixed.h"
#include "fight/sim/fighter_mode.h"
#include "fight/sim/move.h"
#include "fight/sim/skeleton.h"

namespace fight {

// A cycle of poses for a basic move (idle breathing, walking, ...), solved
// into bone ends per step like a move.
struct BasicAnimation {
  std::vector<PoseKey> poses;
  std::uint16_t length = 1;  // steps in one cycle
  bool loop = true;
  Fixed hipLift = 0;  // raises the whole body (knock-down lies lower: negative)
  std::vector<BoneEnds> frames;
};

// An alternative costume: colour overrides of the palette.
struct Costume {
  std::string name;
  std::map<std::string, std::string> colors;
};

// An AI instruction set: a behaviour (1 very defensive .. 5 very
// aggressive) and the id of a rule set in assets/fighters/ai/. Every
// fighter has one for each of the five behaviours (checked on load).
struct AiInstructionSet {
  int behaviour = 3;
  int rules = 0;
};
inline constexpr int kAiBehaviourCount = 5;

struct FighterData {
  int id = 0;
  std::string name;
  std::string archetype;  // the style the fighter is built for (rushdown, zoner, grappler, ...)
  std::string portraitSmall;
  std::string portraitBig;
  std::string deathSound = "ko";
  std::int32_t lifePoints = 1000;
  Fixed walkSpeed = 4;
  Fixed backSpeed = 3;
  Fixed jumpVelocity = 17;
  Fixed jumpSpeed = Fixed::ratio(9, 2);  // sideways speed of a forward or back jump
  Fixed gravity = Fixed::ratio(9, 10);
  Fixed weight = 1;  // knock-back taken is divided by it
  std::uint16_t introSteps = 60;
  std::uint16_t knockDownSteps = 40;
  std::uint16_t wakeUpSteps = 20;
  BoneLengths bones;
  Rect hurtStand;  // per stance, relative to the feet, facing right
  Rect hurtCrouch;
  Rect hurtAir;
  // Push boxes keep the fighters apart, per stance, on the floor and in the
  // air: each covers its hurt box, so two bodies never overlap, except that
  // an air push box may leave out the hurt box's lowest kAirPushLift units
  // (tucked legs pass over a head, so a jump from close in can cross up).
  // A knocked-down fighter lies low (the crouching boxes): a jump passes over.
  static constexpr Fixed kAirPushLift = 40;
  Rect pushStand;
  Rect pushCrouch;
  Rect pushAir;
  std::map<std::string, std::string> palette;
  std::vector<Costume> costumes;
  std::map<std::string, Pose> poses;
  BasicAnimation basics[kBasicMoveCount];
  std::vector<Move> moves;
  std::vector<std::int16_t> specials;  // move indices, in data order
  std::int16_t superMove = -1;
  std::vector<AiInstructionSet> ai;

  // Reads a fighter from its JSON document. Every problem is appended to
  // `problems` as "SOURCE: path: what"; a fighter that cannot be used gives
  // nullopt, small problems (an unknown pose name) are reported and skipped.
  static std::optional<FighterData> fromJson(const nlohmann::json& doc, std::string_view source,
                                             std::vector<std::string>& problems);
  static std::optional<FighterData> fromText(std::string_view text, std::string_view source,
                                             std::vector<std::string>& problems);
  static std::optional<FighterData> load(const std::filesystem::path& file, std::vector<std::string>& problems);

  int moveIndex(std::string_view moveId) const;  // -1 when absent
  const Move* findMove(std::string_view moveId) const;
  bool hasProjectile() const;

  // The bone ends the fighter shows in `state` (its move's step or its
  // basic animation), for a fighter facing right: drawing mirrors them.
  const BoneEnds& bonesFor(const FighterState& state) const;
  // The basic move a fighter in `state` plays (for the hub and drawing).
  static BasicMove basicMoveFor(const FighterState& state);
  // The hurt box of the fighter's stance in `state`.
  const Rect& hurtBoxFor(const FighterState& state) const;
  // The push box of the fighter's stance in `state`.
  const Rect& pushBoxFor(const FighterState& state) const;
  // The move a throw input starts (+1 forward, -1 back), or -1.
  int throwMove(int direction) const;
};

}  // namespace fight
