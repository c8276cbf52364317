#include "game/data/booking_event_type.h"
#include "game/data/money_type.h"
#include "protocol/booking_names.h"

namespace velkan {

// The names are the server's as well: one table, in the protocol layer.
std::string moneyTypeName(int32_t code) { return protocol::moneyTypeName(code); }

std::string bookingEventTypeName(int32_t code) { return protocol::bookingEventName(code); }

}  // namespace velkan
