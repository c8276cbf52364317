#pragma once
// DrawnBones: a fighter's bone ends in world units as the presentation draws
// them, in floating point (drawing blends between two steps at any frame
// rate). Made from the simulation's fixed-point bone ends; nothing flows
// back into the simulation.

#include <array>

#include "fight/sim/skeleton.h"

namespace fight {

struct DrawnPoint {
  float x = 0;
  float y = 0;
};

struct DrawnBones {
  std::array<DrawnPoint, kBoneCount> end{};

  DrawnBones() = default;
  // The simulation's bone ends, for drawing.
  DrawnBones(const BoneEnds& bones) {  // NOLINT(google-explicit-constructor)
    for (int i = 0; i < kBoneCount; ++i) {
      end[static_cast<std::size_t>(i)] = {bones.end[static_cast<std::size_t>(i)].x.toFloat(),
                                          bones.end[static_cast<std::size_t>(i)].y.toFloat()};
    }
  }
  const DrawnPoint& operator[](Bone b) const { return end[static_cast<std::size_t>(b)]; }
  // Where a bone starts: its parent's end.
  DrawnPoint start(Bone b) const { return end[static_cast<std::size_t>(boneParent(b))]; }
};

}  // namespace fight
