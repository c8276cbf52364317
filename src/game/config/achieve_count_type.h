// How an achievement's progress accumulates from posted values (see DataAchieve::Post).
#pragma once

#include <cstdint>

namespace velkan {

enum class AchieveCountType : int32_t {
  BIG = 1,    // keeps the largest value posted
  SMALL = 2,  // keeps the smallest value posted
  SUM = 3,    // adds every posted value
};

}  // namespace velkan
