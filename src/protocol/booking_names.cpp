/*
 * Turns ledger codes into their fixed names and builds a row's checksum from them: both codes go
 * through nameIn(), bookingChecksumText() joins the results with the two amounts, and
 * bookingChecksum() hashes that text. Changing a name or a separator therefore changes the
 * checksum of every row that uses it.
 */
#include "protocol/booking_names.h"

#include <array>

#include "engine/sha1.h"

namespace protocol {

namespace {

constexpr std::array<CodeName, 14> kEvents{{
    {1, "QUICK_ARCADE"},
    {2, "QUICK_TIME"},
    {3, "QUICK_CHECKPOINT"},
    {11, "VS"},
    {21, "LEVEL_TRY"},
    {41, "CAR_UNLOCK"},
    {42, "CAR_UPGRADE"},
    {43, "POLE_UNLOCK"},
    {45, "COLOR_UNLOCK"},
    {51, "ACHIEVE_CLAIM"},
    {61, "AD_REWARD"},
    {71, "REVIVE_QUICK"},
    {72, "REVIVE_LEVEL"},
    {76, "BOOSTER_BUY"},
}};

constexpr std::array<CodeName, 3> kMoneyTypes{{{0, "NONE"}, {1, "GEM"}, {2, "COIN"}}};

// A linear scan over a short table; an unknown code is no error, so event 99 yields "99".
std::string nameIn(std::span<const CodeName> table, std::int64_t code) {
  for (const CodeName& entry : table)
    if (entry.code == code) return std::string(entry.name);
  return std::to_string(code);
}

}  // namespace

std::span<const CodeName> bookingEventNames() { return kEvents; }
std::span<const CodeName> moneyTypeNames() { return kMoneyTypes; }

std::string bookingEventName(std::int64_t code) { return nameIn(kEvents, code); }
std::string moneyTypeName(std::int64_t code) { return nameIn(kMoneyTypes, code); }

// Event 72, currency 1, delta -5 and result 20 give "REVIVE_LEVEL_GEM_-5_20"; the minus sign stays
// in the text.
std::string bookingChecksumText(std::int64_t event, std::int64_t moneyType, std::int64_t delta, std::int64_t result) {
  return bookingEventName(event) + "_" + moneyTypeName(moneyType) + "_" + std::to_string(delta) + "_" +
         std::to_string(result);
}

std::string bookingChecksum(std::int64_t event, std::int64_t moneyType, std::int64_t delta, std::int64_t result) {
  return engine::sha1Hex(bookingChecksumText(event, moneyType, delta, result));
}

}  // namespace protocol
