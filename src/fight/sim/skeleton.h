// Skeleton: the eleven bones of a fighter, poses as angles and the solver
// that turns a pose into bone-end positions. Poses are solved once at load
// for every step of every move (FighterData), so the simulation step never
// does trigonometry.
//
// Angles are whole degrees relative to the parent bone: 0 points along the
// parent, positive turns towards the facing direction. Sines and cosines
// come from a table of whole degrees in integers (the same on every
// compiler and machine), never from the maths library. The hip is the root;
// its own direction is straight up, so a hip angle leans the whole body.
// Points are in fighter space for a fighter facing right: x forward, y up,
// origin at the feet. Facing left mirrors x.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "fight/sim/fixed.h"

namespace fight {

enum class Bone : std::uint8_t {
  Hip = 0,
  Torso,
  Head,
  UpperArmL,  // L is the limb nearer the screen
  UpperArmR,
  ForeArmL,
  ForeArmR,
  ThighL,
  ThighR,
  ShinL,
  ShinR,
};
inline constexpr int kBoneCount = 11;

std::string_view boneName(Bone bone);  // "hip", "torso", "upperArmL", ...
bool boneFromName(std::string_view name, Bone& out);
// The bone this one hangs from; the hip is its own parent.
Bone boneParent(Bone bone);

struct Point {
  Fixed x = 0;
  Fixed y = 0;
};

// A pose: each bone's angle relative to its parent, in whole degrees.
struct Pose {
  std::array<std::int32_t, kBoneCount> angle{};
  std::int32_t& operator[](Bone b) { return angle[static_cast<int>(b)]; }
  std::int32_t operator[](Bone b) const { return angle[static_cast<int>(b)]; }
};

// Sine and cosine of a whole number of degrees (any sign), scaled by
// kTrigScale, from the table.
inline constexpr std::int32_t kTrigScale = 65536;
std::int32_t sinDegrees(std::int32_t degrees);
std::int32_t cosDegrees(std::int32_t degrees);

// The neutral standing pose; a pose in data starts from it and sets the
// bones it names.
Pose neutralPose();
// Linear blend of two poses at `num` / `den` of the way from a to b
// (0 <= num <= den, den > 0), each angle rounded to the nearest degree.
Pose blendPoses(const Pose& a, const Pose& b, std::int32_t num, std::int32_t den);

// Bone lengths in units; the arms and legs use one length per pair.
struct BoneLengths {
  Fixed hipHeight = 92;
  Fixed torso = 58;
  Fixed head = 22;
  Fixed upperArm = 30;
  Fixed foreArm = 28;
  Fixed thigh = 38;
  Fixed shin = 36;

  Fixed of(Bone bone) const;
};

// Where every bone ends (and therefore where its children start).
struct BoneEnds {
  std::array<Point, kBoneCount> end{};
  const Point& operator[](Bone b) const { return end[static_cast<int>(b)]; }
  // Where a bone starts: its parent's end (the hip starts at its own end).
  Point start(Bone b) const { return end[static_cast<int>(boneParent(b))]; }
};

// Solves a pose: the hip at (0, hipHeight + hipLift), each bone from its
// parent's end along its accumulated angle.
BoneEnds solvePose(const Pose& pose, const BoneLengths& lengths, Fixed hipLift = 0);

}  // namespace fight
