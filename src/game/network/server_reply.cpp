/*
 * Parses a reply body once and answers typed lookups on it without throwing for malformed JSON.
 * The getters find a member and pass its pointer, null when absent, to the static conversions,
 * which can equally be used on nested values. Integers share one range-limiting template, and
 * truth values are decided on the text form.
 */
#include "game/network/server_reply.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/decimal_text.h"

namespace velkan {

namespace {

// The number a value holds: a JSON number, or a text that is a decimal number.
std::optional<double> numberOf(const nlohmann::json* value) {
  // Booleans, null, arrays and objects hold no number, so the integer readers turn them into 0.
  if (value == nullptr) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  if (!value->is_string()) return std::nullopt;
  const std::string& text = value->get_ref<const std::string&>();
  std::string_view digits = text;
  // from_chars takes no leading plus sign, so a text like "+5" misses the exact route in
  // truncateToRange and is read here.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  return base::parseDecimal(digits, base::DecimalForm::Fixed);
}

template <typename Int>
Int truncateToRange(const nlohmann::json* value) {
  // Integers are read exactly (a double would round 64-bit ids).
  if (value != nullptr && value->is_number_integer()) {
    // The parser stores non-negative integers as unsigned. Reading them as such keeps values above
    // the signed 64-bit maximum from turning negative; for 32 bits, 3000000000 becomes 2147483647.
    if (value->is_number_unsigned()) {
      auto wide = value->get<std::uint64_t>();
      return wide > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) ? std::numeric_limits<Int>::max()
                                                                                : static_cast<Int>(wide);
    }
    auto wide = value->get<std::int64_t>();
    return static_cast<Int>(
        std::clamp<std::int64_t>(wide, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
  }
  if (value != nullptr && value->is_string()) {
    // A whole decimal text without a fraction, read exactly.
    const std::string& text = value->get_ref<const std::string&>();
    std::int64_t whole = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
    // The whole text must be used up: "12.7" stops at the point and goes on to the double route,
    // which gives 12. A text too large for 64 bits goes there as well.
    if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size())
      return static_cast<Int>(
          std::clamp<std::int64_t>(whole, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
  }
  std::optional<double> number = numberOf(value);
  if (!number) return 0;
  double truncated = std::trunc(*number);
  // Limits are tested before the cast, since converting an out-of-range double to an integer is
  // undefined. The 64-bit maximum rounds up to 2^63 as a double, which no longer fits, hence ">=".
  if (truncated <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (truncated >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(truncated);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

ServerReply::ServerReply(std::string_view body)
    : _root(nlohmann::json::parse(body.begin(), body.end(), nullptr, false)) {
  // A failed parse yields a discarded value instead of an exception; an empty object in its place
  // lets the lookups run without checks of their own.
  if (!_root.is_object()) _root = nlohmann::json::object();
}

// True for a member that is null too, unlike a test on getText.
bool ServerReply::hasKey(std::string_view key) const { return _root.find(key) != _root.end(); }

// The pointer leads into this reply and must not outlive it.
const nlohmann::json* ServerReply::member(std::string_view key) const {
  auto it = _root.find(key);
  return it == _root.end() ? nullptr : &*it;
}

std::int32_t ServerReply::asInt(const nlohmann::json* value) { return truncateToRange<std::int32_t>(value); }

std::int64_t ServerReply::asInt64(const nlohmann::json* value) { return truncateToRange<std::int64_t>(value); }

std::optional<std::string> ServerReply::asText(const nlohmann::json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  return value->dump();
}

bool ServerReply::asBool(const nlohmann::json* value) {
  // Going through the text form treats JSON true and the text "TRUE" alike.
  std::optional<std::string> text = asText(value);
  if (!text) return false;
  std::string folded = lower(*text);
  if (folded == "true") return true;
  if (folded == "false") return false;
  return !text->empty();
}

std::string ServerReply::trimmed(std::string_view body) {
  // Takes unsigned char because isspace is undefined for negative values, which bytes of UTF-8
  // text can be. A body of blanks only ends with begin equal to end and gives an empty text.
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  std::size_t begin = 0;
  std::size_t end = body.size();
  while (begin < end && space(body[begin])) ++begin;
  while (end > begin && space(body[end - 1])) --end;
  return std::string(body.substr(begin, end - begin));
}

}  // namespace velkan
