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

#include <nlohmann/json_fwd.hpp>

namespace fight {

struct StageData {
  int id = 0;
  std::string name;
  std::string music;
  std::map<std::string, std::string> palette;
  std::string floorPattern = "plain";  // how the front-end paints the floor
  float floorY = 0;                    // world height of the floor line
  float left = -900;                   // x bounds the fighters' centres stay within
  float right = 900;
  float startX1 = -180;  // player 1 and player 2 at the round start
  float startX2 = 180;

  static std::optional<StageData> fromJson(const nlohmann::json& doc, std::string_view source,
                                           std::vector<std::string>& problems);
  static std::optional<StageData> load(const std::filesystem::path& file, std::vector<std::string>& problems);
};

}  // namespace fight
