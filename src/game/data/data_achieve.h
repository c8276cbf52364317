// DataAchieve: progress and claimed tiers of every configured achievement, in t_achieve,
// mirrored in memory. Stores post values to it; each achievement's counting rule (BIG,
// SMALL, SUM) decides how a value changes its progress.
#pragma once

#include <cstdint>
#include <map>

#include "game/data/achieve_type.h"

namespace velkan {

struct DataAchieveItem {
  int32_t type = 0;
  int32_t progress = 0;
  int32_t claimIdx = 0;  // index of the next tier to claim = tiers claimed
};

class DataAchieve {
 public:
  static constexpr const char* TABLE_NAME = "t_achieve";
  static constexpr const char* KEY_NAME_ID = "id";
  static constexpr const char* KEY_NAME_PROGRESS = "progress";
  static constexpr const char* KEY_NAME_CLAIM_IDX = "claim_idx";

  static DataAchieve& getInstance();

  bool initTables();
  void initData();

  const DataAchieveItem* getItem(int32_t type) const;
  // Applies the value to every configured achievement of the type. An entry whose progress
  // has not been loaded yet is skipped with a warning (the start-up loads achievements
  // before anything posts to them).
  void Post(AchieveType type, int32_t valOrDelta);
  void Post(int32_t type, int32_t valOrDelta);
  // Marks tier idx claimed when it is the next one; false otherwise.
  bool Claim(int32_t type, int32_t idx);

  std::map<int32_t, DataAchieveItem> items;
};

}  // namespace velkan
