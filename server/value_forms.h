// Value forms of the game server's requests: strict readers for the decimal
// integers, date-times and texts that the game client sends, and the table
// type that lists an endpoint's keys with their forms.
#pragma once

#include <cstdint>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkan_server {

enum class ValueForm { Int32, Int64, Text, Date };

// Longest text value the server accepts (notes, versions, names, checksums).
inline constexpr std::size_t kMaxTextBytes = 1024;

struct FieldRule {
  const char* key;  // query or form key
  ValueForm form;
  const char* column;  // the server table's column that stores it
  // Accepted range of a number (a balance, level or life is never negative).
  std::int64_t min = INT64_MIN;
  std::int64_t max = INT64_MAX;
};

// One read value: numbers in `number`, texts and dates in `text`.
struct FieldValue {
  ValueForm form = ValueForm::Text;
  std::int64_t number = 0;
  std::string text;
};

// Optional minus, then 1 to 19 decimal digits, within the 64-bit range.
std::optional<std::int64_t> parseInt64(std::string_view text);
// The same within the 32-bit signed range.
std::optional<std::int32_t> parseInt32(std::string_view text);
// Exactly "yyyy-MM-dd HH:mm:ss" naming a real calendar day and time of day
// (read by the engine's DateTime, as the client writes it).
bool isDateTimeText(std::string_view text);
// Why `text` cannot be a text value, or none: a text is at most
// kMaxTextBytes of well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF) without a NUL byte - what both storage engines keep
// and give back alike. Other control characters are kept as sent.
const char* textProblem(std::string_view text);
// Reads `text` in `form`; nullopt when it is not of that form.
std::optional<FieldValue> readValue(ValueForm form, std::string_view text);
bool inRange(const FieldRule& rule, const FieldValue& value);

// Reads every key of `rules` through `lookup` (which answers nullopt for a
// missing key). On success returns the values in rule order; otherwise
// `error` names the first missing or malformed key.
template <typename Lookup>
std::optional<std::vector<FieldValue>> readFields(const std::vector<FieldRule>& rules, Lookup lookup,
                                                  std::string& error) {
  std::vector<FieldValue> values;
  values.reserve(rules.size());
  for (const FieldRule& rule : rules) {
    std::optional<std::string> raw = lookup(rule.key);
    if (!raw) {
      error = std::string("missing ") + rule.key;
      return std::nullopt;
    }
    std::optional<FieldValue> value = readValue(rule.form, *raw);
    if (!value) {
      const char* why = rule.form == ValueForm::Text ? textProblem(*raw) : nullptr;
      error = std::string("malformed ") + rule.key + (why ? std::string(" (") + why + ")" : std::string());
      return std::nullopt;
    }
    if (!inRange(rule, *value)) {
      error = std::string("out of range ") + rule.key;
      return std::nullopt;
    }
    values.push_back(std::move(*value));
  }
  return values;
}

}  // namespace velkan_server
