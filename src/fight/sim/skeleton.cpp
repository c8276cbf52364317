#include "fight/sim/skeleton.h"

#include <cmath>

namespace fight {

namespace {
constexpr std::string_view kBoneNames[kBoneCount] = {
    "hip", "torso", "head", "upperArmL", "upperArmR", "foreArmL",
    "foreArmR", "thighL", "thighR", "shinL", "shinR",
};
constexpr Bone kParents[kBoneCount] = {
    Bone::Hip,       Bone::Hip,       Bone::Torso,  Bone::Torso,  Bone::Torso, Bone::UpperArmL,
    Bone::UpperArmR, Bone::Hip,       Bone::Hip,    Bone::ThighL, Bone::ThighR,
};
constexpr double kPi = 3.14159265358979323846;
}  // namespace

std::string_view boneName(Bone bone) { return kBoneNames[static_cast<int>(bone)]; }

bool boneFromName(std::string_view name, Bone& out) {
  for (int i = 0; i < kBoneCount; ++i) {
    if (kBoneNames[i] == name) {
      out = static_cast<Bone>(i);
      return true;
    }
  }
  return false;
}

Bone boneParent(Bone bone) { return kParents[static_cast<int>(bone)]; }

Pose neutralPose() {
  Pose p;
  p[Bone::Hip] = 0;
  p[Bone::Torso] = 8;
  p[Bone::Head] = -6;
  p[Bone::UpperArmL] = 130;
  p[Bone::ForeArmL] = -100;
  p[Bone::UpperArmR] = 150;
  p[Bone::ForeArmR] = -120;
  p[Bone::ThighL] = 155;
  p[Bone::ShinL] = 30;
  p[Bone::ThighR] = 205;
  p[Bone::ShinR] = -20;
  return p;
}

Pose blendPoses(const Pose& a, const Pose& b, float t) {
  Pose out;
  for (int i = 0; i < kBoneCount; ++i) out.angle[i] = a.angle[i] + (b.angle[i] - a.angle[i]) * t;
  return out;
}

float BoneLengths::of(Bone bone) const {
  switch (bone) {
    case Bone::Hip: return 0;
    case Bone::Torso: return torso;
    case Bone::Head: return head;
    case Bone::UpperArmL:
    case Bone::UpperArmR: return upperArm;
    case Bone::ForeArmL:
    case Bone::ForeArmR: return foreArm;
    case Bone::ThighL:
    case Bone::ThighR: return thigh;
    case Bone::ShinL:
    case Bone::ShinR: return shin;
  }
  return 0;
}

BoneEnds solvePose(const Pose& pose, const BoneLengths& lengths, float hipLift) {
  BoneEnds ends;
  double absolute[kBoneCount] = {};
  // Parents come before their children in the bone order.
  for (int i = 0; i < kBoneCount; ++i) {
    const auto bone = static_cast<Bone>(i);
    if (bone == Bone::Hip) {
      absolute[i] = pose[bone];
      ends.end[i] = {0.0f, lengths.hipHeight + hipLift};
      continue;
    }
    const int parent = static_cast<int>(boneParent(bone));
    absolute[i] = absolute[parent] + pose[bone];
    const double radians = absolute[i] * kPi / 180.0;
    const Point from = ends.end[parent];
    const double length = lengths.of(bone);
    ends.end[i] = {static_cast<float>(from.x + std::sin(radians) * length),
                   static_cast<float>(from.y + std::cos(radians) * length)};
  }
  return ends;
}

}  // namespace fight
