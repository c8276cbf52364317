// One row of the currency ledger t_booking.
#pragma once

#include <cstdint>
#include <string>

#include "engine/date_time.h"

namespace velkan {

struct DataBookingItem {
  int64_t id = 0;
  int64_t serverId = 0;
  int64_t uid = 0;
  int64_t deviceId = 0;
  int32_t eventType = 0;  // BookingEventType code
  int32_t moneyType = 0;  // MoneyType code
  int64_t delta = 0;
  int64_t result = 0;          // balance after the change
  engine::DateTime time;       // server clock at writing
  engine::DateTime timeLocal;  // device clock at writing
  std::string note;
  std::string version;
  std::string checksum;  // SHA-1 of the checksum text, 40 upper-case hex digits
};

}  // namespace velkan
