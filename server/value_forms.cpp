#include "server/value_forms.h"

#include <charconv>

namespace velkan_server {

std::optional<std::int64_t> parseInt64(std::string_view text) {
  std::size_t digits = text.size();
  if (!text.empty() && text.front() == '-') --digits;
  if (digits == 0 || digits > 19) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
  std::optional<std::int64_t> wide = parseInt64(text);
  if (!wide || *wide < INT32_MIN || *wide > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*wide);
}

namespace {

bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool isDateTimeText(std::string_view text) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return false;
  int year, month, day, hour, minute, second;
  if (!readDigits(text, 0, 4, year) || !readDigits(text, 5, 2, month) || !readDigits(text, 8, 2, day) ||
      !readDigits(text, 11, 2, hour) || !readDigits(text, 14, 2, minute) || !readDigits(text, 17, 2, second))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
  return hour < 24 && minute < 60 && second < 60;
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
