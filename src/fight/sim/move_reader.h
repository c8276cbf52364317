// MoveReader: reads one move of a fighter document (input, frame data, hit
// boxes, projectile, impulses, effects, key poses) and solves the bone ends
// of every step from key poses, for moves and basic animations alike.
// Problems are reported through the DataReader with their JSON path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fight/sim/fixed.h"
#include "fight/sim/data_reader.h"
#include "fight/sim/fighter_data.h"

namespace fight {

class MoveReader {
 public:
  static std::optional<Move> read(DataReader& r, const nlohmann::json& m, const std::string& path,
                                  const FighterData& fighter);
  // Key poses [{"step", "pose"}], sorted by step; unknown poses reported and
  // left out.
  static std::vector<PoseKey> poseKeys(DataReader& r, const nlohmann::json& list, const std::string& path,
                                       const FighterData& fighter);
  // Bone ends for steps 0..length-1 blended between key poses. Grounded
  // animations are moved up or down so that the lowest bone end touches
  // the floor.
  static std::vector<BoneEnds> solveFrames(const FighterData& fighter, const std::vector<PoseKey>& keys, int length,
                                           bool grounded, Fixed hipLift);
  // [x, y, width, height] with a positive size.
  static bool rect(DataReader& r, const nlohmann::json& v, const std::string& path, Rect& out);
};

}  // namespace fight
