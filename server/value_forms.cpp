/*
 * Turns request text into typed values, refusing whatever does not fit completely instead of
 * trimming or clamping it. readValue() picks the reader by form and fills either number or text;
 * inRange() is a separate later step, so a value that was read may still lie outside its rule.
 */
#include "server/value_forms.h"

#include <charconv>

#include "engine/date_time.h"

namespace velkan_server {

std::optional<std::int64_t> parseInt64(std::string_view text) {
  std::size_t digits = text.size();
  if (!text.empty() && text.front() == '-') --digits;
  // A lone "-" leaves 0 digits and is refused. Nineteen digits can still overflow:
  // 9223372036854775808 passes here, and from_chars then reports it out of range.
  if (digits == 0 || digits > 19) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
  std::optional<std::int64_t> wide = parseInt64(text);
  // Checked before narrowing: 2147483648 is refused, not wrapped to a negative number.
  if (!wide || *wide < INT32_MIN || *wide > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*wide);
}

bool isDateTimeText(std::string_view text) { return engine::DateTime::parse(text).has_value(); }

bool inRange(const FieldRule& rule, const FieldValue& value) {
  // Texts and dates leave number at 0, which a rule with a minimum of 1 would wrongly reject.
  if (value.form != ValueForm::Int32 && value.form != ValueForm::Int64) return true;
  return value.number >= rule.min && value.number <= rule.max;
}

std::optional<FieldValue> readValue(ValueForm form, std::string_view text) {
  FieldValue value;
  value.form = form;
  switch (form) {
    case ValueForm::Int32: {
      std::optional<std::int32_t> number = parseInt32(text);
      if (!number) return std::nullopt;
      value.number = *number;
      break;
    }
    case ValueForm::Int64: {
      std::optional<std::int64_t> number = parseInt64(text);
      if (!number) return std::nullopt;
      value.number = *number;
      break;
    }
    case ValueForm::Date:
      if (!isDateTimeText(text)) return std::nullopt;
      value.text = std::string(text);
      break;
    case ValueForm::Text:
      if (text.size() > kMaxTextBytes) return std::nullopt;
      value.text = std::string(text);
      break;
  }
  return value;
}

}  // namespace velkan_server
