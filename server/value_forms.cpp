/*
 * Turns request strings into typed values and refuses text that does not fit the expected form as
 * a whole. readValue picks the reader for a form and fills either the number or the text of a
 * FieldValue. Ranges are a separate step: inRange checks a value already read against its rule.
 */
#include "server/value_forms.h"

#include <charconv>

#include "engine/date_time.h"

namespace velkan_server {

std::optional<std::int64_t> parseInt64(std::string_view text) {
  std::size_t digits = text.size();
  if (!text.empty() && text.front() == '-') --digits;
  // The sign is not counted, so "-9223372036854775808" passes with 19 digits, while "-" alone has
  // 0 and fails.
  if (digits == 0 || digits > 19) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Reading stops at the first character that is no digit, so "12a" leaves ptr short of end.
  // 9999999999999999999 has 19 digits but overflows, which sets ec.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
  std::optional<std::int64_t> wide = parseInt64(text);
  if (!wide || *wide < INT32_MIN || *wide > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*wide);
}

bool isDateTimeText(std::string_view text) { return engine::DateTime::parse(text).has_value(); }

namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`; 0 when there is none.
std::size_t utf8Sequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unchecked, so the text must not be empty; the loop in textProblem sees to
  // that.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The length is tested first so that byte(1) stays inside the text. E0 80 80 fails here, its
  // second byte being below A0.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

const char* textProblem(std::string_view text) {
  // Static, so the pointer handed out stays valid after the return.
  static const std::string kTooLong = "longer than " + std::to_string(kMaxTextBytes) + " bytes";
  if (text.size() > kMaxTextBytes) return kTooLong.c_str();
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\0') return "a NUL byte";
    const std::size_t length = utf8Sequence(text.substr(at));
    if (length == 0) return "not UTF-8";
    at += length;
  }
  return nullptr;
}

bool inRange(const FieldRule& rule, const FieldValue& value) {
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
      if (textProblem(text)) return std::nullopt;
      value.text = std::string(text);
      break;
  }
  return value;
}

}  // namespace velkan_server
