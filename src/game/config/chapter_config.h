// One story chapter: its opponent hero and its levels in play order.
#pragma once

#include <cstdint>
#include <vector>

#include "game/config/level_config.h"

namespace velkan {

struct ChapterConfig {
  int32_t chapter = 0;
  int32_t heroId = 0;  // the hero fought in every level of the chapter
  std::vector<LevelConfig> levels;

  const std::vector<LevelConfig>& getLevels() const { return levels; }
  // The level at 1-based position l, or nullptr.
  const LevelConfig* getLevelConfig(int32_t l) const {
    if (l < 1 || l > static_cast<int32_t>(levels.size())) return nullptr;
    return &levels[static_cast<size_t>(l - 1)];
  }
};

}  // namespace velkan
