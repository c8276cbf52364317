// DataItems: the player's booster inventory (t_item), mirrored in memory. Counts never go
// below 0; an item without a row counts 0.
#pragma once

#include <cstdint>
#include <map>

namespace velkan {

struct DataItem {
  int32_t itemId = 0;
  int32_t num = 0;
};

class DataItems {
 public:
  static constexpr const char* TABLE_NAME = "t_item";
  static constexpr const char* KEY_NAME_ITEM = "item";
  static constexpr const char* KEY_NAME_NUM = "num";

  static DataItems& getInstance();

  bool initTables();
  void initData();

  const DataItem* getItem(int32_t itemId) const;
  int32_t getNum(int32_t itemId) const;
  // Changes the count by delta, clamped at 0.
  void Add(int32_t itemId, int32_t delta);
  void SetNum(int32_t itemId, int32_t num);

  std::map<int32_t, DataItem> items;
};

}  // namespace velkan
