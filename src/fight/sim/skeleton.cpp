/*
 * Turns poses, which are parent-relative angles, into bone-end positions using integer arithmetic
 * and a sine table. solvePose walks the bones once, adding each angle to its parent's absolute
 * angle and chaining the scaled bone length onto the parent's end. The name and parent tables are
 * indexed by the value of Bone, so reordering that enum means reordering both.
 */
#include "fight/sim/skeleton.h"

namespace fight {

namespace {
constexpr std::string_view kBoneNames[kBoneCount] = {
    "hip", "torso", "head", "upperArmL", "upperArmR", "foreArmL", "foreArmR", "thighL", "thighR", "shinL", "shinR",
};
// Except for the hip, each parent has a lower index than its child (ForeArmL is 5, UpperArmL 3).
// solvePose depends on this to find the parent already solved.
constexpr Bone kParents[kBoneCount] = {
    Bone::Hip,       Bone::Hip, Bone::Torso, Bone::Torso,  Bone::Torso,  Bone::UpperArmL,
    Bone::UpperArmR, Bone::Hip, Bone::Hip,   Bone::ThighL, Bone::ThighR,
};
// sin(d) x 65536 rounded, for d = 0..90 degrees.
constexpr std::int32_t kSinTable[91] = {
    0,     1144,  2287,  3430,  4572,  5712,  6850,  7987,  9121,  10252, 11380, 12505, 13626, 14742, 15855, 16962,
    18064, 19161, 20252, 21336, 22415, 23486, 24550, 25607, 26656, 27697, 28729, 29753, 30767, 31772, 32768, 33754,
    34729, 35693, 36647, 37590, 38521, 39441, 40348, 41243, 42126, 42995, 43852, 44695, 45525, 46341, 47143, 47930,
    48703, 49461, 50203, 50931, 51643, 52339, 53020, 53684, 54332, 54963, 55578, 56175, 56756, 57319, 57865, 58393,
    58903, 59396, 59870, 60326, 60764, 61183, 61584, 61966, 62328, 62672, 62997, 63303, 63589, 63856, 64104, 64332,
    64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526, 65536,
};
static_assert(kSinTable[90] == kTrigScale);
}  // namespace

std::int32_t sinDegrees(std::int32_t degrees) {
  // The remainder keeps the sign of its operand, so negatives are shifted up: -30 becomes 330 and
  // reads -kSinTable[30], which is -32768.
  std::int32_t d = degrees % 360;
  if (d < 0) d += 360;
  if (d <= 90) return kSinTable[d];
  if (d <= 180) return kSinTable[180 - d];
  if (d <= 270) return -kSinTable[d - 180];
  return -kSinTable[360 - d];
}

std::int32_t cosDegrees(std::int32_t degrees) { return sinDegrees(degrees + 90); }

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

// Angles accumulate along the chain: thigh 155 plus shin 30 on the left and 205 minus 20 on the
// right both leave the shin at 185, almost straight down.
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

// Angles are blended as plain numbers, without wrapping: from 350 to 10 the bone turns back
// through 340 degrees, not forward through 20.
Pose blendPoses(const Pose& a, const Pose& b, std::int32_t num, std::int32_t den) {
  Pose out;
  if (den <= 0) return a;
  for (int i = 0; i < kBoneCount; ++i) {
    // Rounded to the nearest degree, halves away from zero.
    const std::int32_t delta = (b.angle[i] - a.angle[i]) * num;
    // Division truncates toward zero, so negative deltas are negated, rounded and negated back. A
    // delta of 5 with den 2 gives (10 + 2) / 4 = 3, and -5 gives -3.
    const std::int32_t step = delta >= 0 ? (2 * delta + den) / (2 * den) : -((-2 * delta + den) / (2 * den));
    out.angle[i] = a.angle[i] + step;
  }
  return out;
}

Fixed BoneLengths::of(Bone bone) const {
  switch (bone) {
    case Bone::Hip:
      return 0;
    case Bone::Torso:
      return torso;
    case Bone::Head:
      return head;
    case Bone::UpperArmL:
    case Bone::UpperArmR:
      return upperArm;
    case Bone::ForeArmL:
    case Bone::ForeArmR:
      return foreArm;
    case Bone::ThighL:
    case Bone::ThighR:
      return thigh;
    case Bone::ShinL:
    case Bone::ShinR:
      return shin;
  }
  return 0;
}

BoneEnds solvePose(const Pose& pose, const BoneLengths& lengths, Fixed hipLift) {
  BoneEnds ends;
  std::int32_t absolute[kBoneCount] = {};
  // Parents come before their children in the bone order.
  for (int i = 0; i < kBoneCount; ++i) {
    const auto bone = static_cast<Bone>(i);
    if (bone == Bone::Hip) {
      absolute[i] = pose[bone];
      ends.end[i] = {0, lengths.hipHeight + hipLift};
      continue;
    }
    const int parent = static_cast<int>(boneParent(bone));
    absolute[i] = absolute[parent] + pose[bone];
    const Point from = ends.end[parent];
    const Fixed length = lengths.of(bone);
    // length x sin / kTrigScale, in 64 bits, rounded toward zero.
    auto along = [&](std::int32_t trig) {
      return Fixed::fromRaw(static_cast<std::int32_t>(static_cast<std::int64_t>(length.raw()) * trig / kTrigScale));
    };
    // Angle 0 points up, so sine drives x and cosine drives y. A torso of 58 at 8 degrees above a
    // hip at 92 ends near (8.1, 149.4).
    ends.end[i] = {from.x + along(sinDegrees(absolute[i])), from.y + along(cosDegrees(absolute[i]))};
  }
  return ends;
}

}  // namespace fight
