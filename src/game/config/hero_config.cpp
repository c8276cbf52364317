/*
 * A single switch turns an upgrade code, such as 3, into its document text, "handling".
 */
#include "game/config/hero_config.h"

namespace velkan {

std::string HeroConfig::UpgradeType2Str(int32_t type) {
  switch (type) {
    case 1:
      return "acce";
    case 2:
      return "speed";
    case 3:
      return "handling";
    case 4:
      return "nitro";
    default:
      return "";
  }
}

}  // namespace velkan
