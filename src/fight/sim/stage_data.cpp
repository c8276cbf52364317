/*
 * Builds a stage from a JSON document, which load first reads from disk. A failed read or identity
 * check gives no stage, while bounds too narrow or starts out of order are reported and replaced,
 * so a returned stage can still come with entries in problems. Bounds are settled before the start
 * positions, whose limits they supply.
 */
#include "fight/sim/stage_data.h"

#include <nlohmann/json.hpp>

#include "fight/sim/data_reader.h"

namespace fight {

using nlohmann::json;

std::optional<StageData> StageData::fromJson(const json& doc, std::string_view source,
                                             std::vector<std::string>& problems) {
  DataReader r(source, problems);
  StageData s;
  if (!r.identity(doc, "stage", 10000, s.id, s.name)) return std::nullopt;
  s.music = r.text(doc, "music", "", "");
  if (const json* p = r.object(doc, "palette", "")) r.colors(*p, "/palette", s.palette);
  if (const json* f = r.object(doc, "floor", "")) {
    s.floorY = r.units(*f, "y", s.floorY, "/floor", -1000, 1000);
    s.floorPattern = r.text(*f, "pattern", s.floorPattern, "/floor");
  }
  if (const json* b = r.object(doc, "bounds", "")) {
    s.left = r.units(*b, "left", s.left, "/bounds");
    s.right = r.units(*b, "right", s.right, "/bounds");
  }
  // Both sides are reset together, since the width belongs to the pair: 600 to 900 is only 300
  // wide and becomes -900 to 900.
  if (s.right - s.left < 400) {
    r.problem("/bounds", "the stage must be at least 400 units wide");
    s.left = -900;
    s.right = 900;
  }
  if (const json* st = r.object(doc, "start", "")) {
    s.startX1 = r.units(*st, "p1", s.startX1, "/start", s.left.toFloat(), s.right.toFloat());
    s.startX2 = r.units(*st, "p2", s.startX2, "/start", s.left.toFloat(), s.right.toFloat());
  }
  // Equal positions are refused too.
  if (s.startX1 >= s.startX2) {
    r.problem("/start", "player 1 must start left of player 2");
    s.startX1 = -180;
    s.startX2 = 180;
  }
  return s;
}

std::optional<StageData> StageData::load(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const std::optional<json> doc = readJsonDocument(file, problems);
  if (!doc) return std::nullopt;
  return fromJson(*doc, file.string(), problems);
}

}  // namespace fight
