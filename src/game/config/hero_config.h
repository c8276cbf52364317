// One hero of "Config/HeroesData": price, the four stat pairs and the upgrade price lists.
// The id is also the hero's 1-based position in the fighter roster.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/config/hero_upgrade_type.h"

namespace velkan {

struct HeroConfig {
  int32_t id = 0;
  std::string name;
  int32_t price = 0;
  float speedAdd = 0, speedMulti = 0;
  float acceAdd = 0, acceMulti = 0;
  float nitroAdd = 0, nitroMulti = 0;
  float handlingAdd = 0, handlingMulti = 0;
  std::map<HeroUpgradeType, std::vector<int32_t>> upgradesPrice;

  // Document name of an upgrade type ("acce", "speed", "handling", "nitro"); "" outside 1..4.
  static std::string UpgradeType2Str(int32_t type);
};

}  // namespace velkan
