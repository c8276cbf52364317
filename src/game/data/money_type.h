// The two currencies; the codes are stored in t_booking and sent to the server.
#pragma once

#include <cstdint>
#include <string>

namespace velkan {

enum class MoneyType : int32_t { NONE = 0, GEM = 1, COIN = 2 };

// Enumeration name of a code ("GEM"), or the decimal number for a code outside it.
std::string moneyTypeName(int32_t code);

}  // namespace velkan
