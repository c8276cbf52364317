#include "game/data/booking_event_type.h"
#include "game/data/money_type.h"

namespace velkan {

std::string moneyTypeName(int32_t code) {
  switch (code) {
    case 0: return "NONE";
    case 1: return "GEM";
    case 2: return "COIN";
    default: return std::to_string(code);
  }
}

std::string bookingEventTypeName(int32_t code) {
  switch (code) {
    case 1: return "QUICK_ARCADE";
    case 2: return "QUICK_TIME";
    case 3: return "QUICK_CHECKPOINT";
    case 11: return "VS";
    case 21: return "LEVEL_TRY";
    case 41: return "CAR_UNLOCK";
    case 42: return "CAR_UPGRADE";
    case 43: return "POLE_UNLOCK";
    case 45: return "COLOR_UNLOCK";
    case 51: return "ACHIEVE_CLAIM";
    case 61: return "AD_REWARD";
    case 71: return "REVIVE_QUICK";
    case 72: return "REVIVE_LEVEL";
    case 76: return "BOOSTER_BUY";
    default: return std::to_string(code);
  }
}

}  // namespace velkan
