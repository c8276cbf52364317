// The four kinds of hero upgrade; the codes are stored in t_hero_upgrade.
#pragma once

#include <cstdint>

namespace velkan {

enum class HeroUpgradeType : int32_t {
  ACCELERATOIN = 1,  // spelled so: the name is part of the game's data vocabulary
  SPEED = 2,
  HANDLING = 3,
  NITRO = 4,
};

inline constexpr HeroUpgradeType kHeroUpgradeTypes[] = {HeroUpgradeType::ACCELERATOIN, HeroUpgradeType::SPEED,
                                                        HeroUpgradeType::HANDLING, HeroUpgradeType::NITRO};

}  // namespace velkan
