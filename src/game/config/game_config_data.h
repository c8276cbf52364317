// The game's read-only data (chapters, levels, heroes, achievements, items, avatars) as read
// from the five game-data documents, with the lookups every screen and store uses.
// VelkanGameConfig holds one of these for the run; tests and tools can fill one directly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/config/achieve_config.h"
#include "game/config/avatar_config.h"
#include "game/config/chapter_config.h"
#include "game/config/hero_config.h"
#include "game/config/item_config.h"
#include "game/config/level_config.h"

namespace velkan {

struct GameConfigData {
  std::vector<ChapterConfig> chapterConfigs;    // document order
  std::map<int32_t, LevelConfig> levelConfigs;  // by level code
  std::map<int32_t, AvatarConfig> avatarsCfg;
  std::vector<HeroConfig> heroesConfig;       // document order
  std::vector<AchieveConfig> AchievesConfig;  // document order
  std::map<int32_t, ItemConfig> itemsConfig;
  // Display model of each hero: the fighter resource name ("fighters/kaito"); element id - 1
  // belongs to hero id, empty where no fighter file has that id.
  std::vector<std::string> heroPrefabs;

  const std::vector<ChapterConfig>& GetChaptersConfig() const { return chapterConfigs; }
  // The chapter at 1-based position `chapter`, or nullptr.
  const ChapterConfig* GetChapterConfig(int32_t chapter) const;
  const LevelConfig* GetLevelConfig(int32_t level) const;
  const std::vector<HeroConfig>& GetHeroesConfig() const { return heroesConfig; }
  // The first hero in list order with this id, or nullptr.
  const HeroConfig* GetHeroConfig(int32_t id) const;
  const ItemConfig* getItem(int32_t itemId) const;
  const AvatarConfig* GetAvatarCfg(int32_t id) const;
  // Element id - 1 of heroPrefabs, or nullptr outside the list.
  const std::string* GetHeroPrefabById(int32_t id) const;
};

}  // namespace velkan
