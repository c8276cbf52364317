// DataFreeModes: the companion store for free-mode results per hero. Free-mode results are
// not recorded yet: it creates no table, loads nothing and its map stays empty.
#pragma once

#include <cstdint>
#include <map>

namespace velkan {

struct DataFreeMode {
  int32_t heroId = 0;
  int32_t hpPercent = 0;
};

class DataFreeModes {
 public:
  static constexpr const char* TABLE_NAME = "t_free_mode";
  static constexpr const char* KEY_NAME_HERO = "hero";
  static constexpr const char* KEY_NAME_PERCENT = "percent";
  static constexpr const char* KEY_NAME_UPDATE_TIME = "update_time";

  static DataFreeModes& getInstance();

  bool initTables() { return true; }
  void initData() {}

  const DataFreeMode* getItem(int32_t heroId) const {
    auto it = items.find(heroId);
    return it == items.end() ? nullptr : &it->second;
  }
  int32_t getHpPercent(int32_t heroId) const {
    const DataFreeMode* item = getItem(heroId);
    return item ? item->hpPercent : 0;
  }

  std::map<int32_t, DataFreeMode> items;
};

}  // namespace velkan
