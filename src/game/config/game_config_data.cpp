/*
 * Answers lookups in the loaded records, by map key, by list position or by a linear search. The
 * pointers lead into the containers themselves, so they must not be kept across a reload of the
 * data.
 */
#include "game/config/game_config_data.h"

namespace velkan {

namespace {

template <typename Map>
const typename Map::mapped_type* findIn(const Map& map, int32_t key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

const ChapterConfig* GameConfigData::GetChapterConfig(int32_t chapter) const {
  // Goes by position, not by the record's own chapter number: 1 gives element 0, while 0 or a
  // number past the end gives nullptr.
  if (chapter <= 0 || chapter > static_cast<int32_t>(chapterConfigs.size())) return nullptr;
  return &chapterConfigs[static_cast<size_t>(chapter - 1)];
}

const LevelConfig* GameConfigData::GetLevelConfig(int32_t level) const { return findIn(levelConfigs, level); }

const HeroConfig* GameConfigData::GetHeroConfig(int32_t id) const {
  for (const HeroConfig& hero : heroesConfig) {
    if (hero.id == id) return &hero;
  }
  return nullptr;
}

const ItemConfig* GameConfigData::getItem(int32_t itemId) const { return findIn(itemsConfig, itemId); }

const AvatarConfig* GameConfigData::GetAvatarCfg(int32_t id) const { return findIn(avatarsCfg, id); }

const std::string* GameConfigData::GetHeroPrefabById(int32_t id) const {
  if (id < 1 || id > static_cast<int32_t>(heroPrefabs.size())) return nullptr;
  return &heroPrefabs[static_cast<size_t>(id - 1)];
}

}  // namespace velkan
