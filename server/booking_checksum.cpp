/*
 * Builds the text a ledger row's checksum covers and turns text into a hex digest.
 * bookingChecksumText() resolves the event and currency codes through the two name lookups and
 * joins them with the two numbers; sha1UpperHex() digests such a text. The functions keep no
 * state, and a code without a name falls back to its decimal digits.
 */
#include "server/booking_checksum.h"

#include <openssl/evp.h>

#include <array>
#include <utility>

namespace velkan_server {

namespace {

constexpr std::array<std::pair<int, const char*>, 14> kEventNames{{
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

}  // namespace

std::string bookingEventName(std::int64_t code) {
  for (const auto& [value, name] : kEventNames)
    if (value == code) return name;
  return std::to_string(code);
}

std::string moneyTypeName(std::int64_t code) {
  switch (code) {
    case 0: return "NONE";
    case 1: return "GEM";
    case 2: return "COIN";
    default: return std::to_string(code);
  }
}

// Event 2, type 1, delta -5 and result 95 give "QUICK_TIME_GEM_-5_95"; event 5 has no name, so its
// text would start with "5_".
std::string bookingChecksumText(std::int64_t event, std::int64_t type, std::int64_t delta, std::int64_t result) {
  return bookingEventName(event) + "_" + moneyTypeName(type) + "_" + std::to_string(delta) + "_" +
         std::to_string(result);
}

std::string sha1UpperHex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first: byte 0x3F becomes "3F".
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

}  // namespace velkan_server
