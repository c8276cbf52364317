// The ledger row checksum as the game client computes it: the SHA-1 of
// "<event name>_<currency name>_<delta>_<result>", in upper-case hex. The
// server recomputes it to record whether an uploaded row was tampered with.
#pragma once

#include <cstdint>
#include <string>

namespace velkan_server {

// Enumeration name of a ledger event code, or its decimal number when the
// code is not one of the client's events.
std::string bookingEventName(std::int64_t code);
// "GEM", "COIN", "NONE", or the decimal number for another code.
std::string moneyTypeName(std::int64_t code);
std::string bookingChecksumText(std::int64_t event, std::int64_t type, std::int64_t delta, std::int64_t result);
// 40 upper-case hexadecimal digits.
std::string sha1UpperHex(const std::string& text);

}  // namespace velkan_server
