// Achievement type codes; stored as t_achieve.id and used as "type_code" in the game data.
#pragma once

#include <cstdint>

namespace velkan {

enum class AchieveType : int32_t {
  LEVEL_PASS = 1,  // posted with the level code of a level passed for the first time
  BUY_HERO = 2,    // posted with the number of owned heroes
  STAR = 4,
  SPEED = 5,
  BUY_UPGRADE = 6,  // posted with the total upgrade steps bought
  BUY_FULL_UPGRADE = 7,
  QUICK_PASS_NUM = 8,
  FB_SHARE = 11,
  FB_CONNECT = 13,
};

}  // namespace velkan
