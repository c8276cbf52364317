// StageData: one stage read from assets/stages/NAME.json: its name, its
// palette (sky, far and near scenery, floor), where the floor is drawn, the
// side bounds the fighters stay within and their start positions.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fight/sim/fixed.h"

#include <nlohmann/json_fwd.hpp>

namespace fight {

struct StageData {
  int id = 0;
  std::string name;
  std::string music;
  std::map<std::string, std::string> palette;
  std::string floorPattern = "plain";  // how the front-end paints the floor
  Fixed floorY = 0;                    // world height of the floor line
  Fixed left = -900;                   // x bounds the fighters' centres stay within
  Fixed right = 900;
  Fixed startX1 = -180;  // player 1 and player 2 at the round start
  Fixed startX2 = 180;

  static std::optional<StageData> fromJson(const nlohmann::json& doc, std::string_view source,
                                           std::vector<std::string>& problems);
  static std::optional<StageData> load(const std::filesystem::path& file, std::vector<std::string>& problems);
};

}  // namespace fight
