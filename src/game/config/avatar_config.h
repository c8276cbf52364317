// One player avatar of "Config/AvatarsData".
#pragma once

#include <cstdint>

namespace velkan {

struct AvatarConfig {
  int32_t id = 0;
  int32_t price = 0;
};

}  // namespace velkan
