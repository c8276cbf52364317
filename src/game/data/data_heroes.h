// DataHeroes: the heroes the player owns (t_hero) and every configured hero's level in the
// four upgrade kinds (t_hero_upgrade), mirrored in memory. Hero 1 is always owned. Owning a
// hero and buying upgrade steps are posted to the achievements.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/config/hero_upgrade_type.h"

namespace velkan {

struct DataHeroUpgradeItem {
  int32_t heroId = 0;
  std::map<HeroUpgradeType, int32_t> levels{{HeroUpgradeType::ACCELERATOIN, 1},
                                            {HeroUpgradeType::SPEED, 1},
                                            {HeroUpgradeType::HANDLING, 1},
                                            {HeroUpgradeType::NITRO, 1}};

  void setLevel(HeroUpgradeType type, int32_t level) { levels[type] = level; }
  int32_t getLevel(HeroUpgradeType type) const {
    auto it = levels.find(type);
    return it == levels.end() ? 1 : it->second;
  }
};

class DataHeroes {
 public:
  static constexpr const char* TABLE_HERO = "t_hero";
  static constexpr const char* KEY_NAME_HERO_ID = "hero_id";
  static constexpr const char* TABLE_UPGRADE = "t_hero_upgrade";
  static constexpr const char* KEY_NAME_TYPE = "type";
  static constexpr const char* KEY_NAME_LEVEL = "level";
  static constexpr int32_t DEFAULT_HERO_ID = 1;

  static DataHeroes& getInstance();

  bool initTables();
  void initData();

  bool hasHero(int32_t heroId) const;
  void unlockHero(int32_t heroId);
  // Level of a configured hero; throws std::out_of_range for an id outside the configuration.
  int32_t getUpgradeLevel(int32_t heroId, HeroUpgradeType type) const;
  void Upgrade(int32_t heroId, HeroUpgradeType type);

  std::vector<int32_t> heroIds;  // owned, table order at load then unlock order
  std::map<int32_t, DataHeroUpgradeItem> dataUpgrades;
};

}  // namespace velkan
