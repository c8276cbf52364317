// One achievement of "Config/AchievesData" with its successive tiers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/config/achieve_count_type.h"

namespace velkan {

struct AchieveSubConfig {
  int32_t idx = 0;  // 0-based position in the achievement's tier list
  std::string title;
  std::string desc;
  int32_t goal = 0;
  int32_t reward = 0;
};

struct AchieveConfig {
  int32_t type = 0;  // achievement type code (AchieveType)
  std::string icon;
  std::string title;
  std::string desc;
  AchieveCountType countType = AchieveCountType::BIG;
  std::vector<AchieveSubConfig> subList;

  // The tier at 0-based position idx, or nullptr.
  const AchieveSubConfig* getSub(int32_t idx) const {
    if (idx < 0 || idx >= static_cast<int32_t>(subList.size())) return nullptr;
    return &subList[static_cast<size_t>(idx)];
  }
};

}  // namespace velkan
