// The names that enter a ledger row's checksum, shared by the game client
// (which signs its rows) and the game server (which checks them): the ledger
// event codes and the currency codes with their fixed enumeration names, and
// the checksum itself, the SHA-1 of "<event>_<currency>_<delta>_<result>" in
// upper-case hex.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace protocol {

struct CodeName {
  std::int32_t code;
  std::string_view name;
};

// Every ledger event code, in ascending order.
std::span<const CodeName> bookingEventNames();
// Every currency code, in ascending order.
std::span<const CodeName> moneyTypeNames();

// The enumeration name of a code ("REVIVE_LEVEL", "GEM"), or its decimal
// number for a code outside the table.
std::string bookingEventName(std::int64_t code);
std::string moneyTypeName(std::int64_t code);

std::string bookingChecksumText(std::int64_t event, std::int64_t moneyType, std::int64_t delta, std::int64_t result);
// 40 upper-case hexadecimal digits.
std::string bookingChecksum(std::int64_t event, std::int64_t moneyType, std::int64_t delta, std::int64_t result);

}  // namespace protocol
