// Ledger event codes: why a currency balance changed. The names enter every ledger row's
// checksum, so they are fixed.
#pragma once

#include <cstdint>
#include <string>

namespace velkan {

enum class BookingEventType : int32_t {
  QUICK_ARCADE = 1,
  QUICK_TIME = 2,
  QUICK_CHECKPOINT = 3,
  VS = 11,
  LEVEL_TRY = 21,
  CAR_UNLOCK = 41,
  CAR_UPGRADE = 42,
  POLE_UNLOCK = 43,
  COLOR_UNLOCK = 45,
  ACHIEVE_CLAIM = 51,  // an achievement tier's reward; note = achievement type "_" tier index
  AD_REWARD = 61,      // gems granted by a rewarded ad watched in the shop
  REVIVE_QUICK = 71,
  REVIVE_LEVEL = 72,  // a revive paid with gems; note = level code "_" revive number
  BOOSTER_BUY = 76,   // a booster bought with gems
};

// Enumeration name of a code ("REVIVE_LEVEL"), or the decimal number for a code outside it.
std::string bookingEventTypeName(int32_t code);

}  // namespace velkan
