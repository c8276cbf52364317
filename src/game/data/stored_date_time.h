// How the stores write and read date-times: "yyyy-MM-dd HH:mm:ss" going in; coming back,
// that form or a date alone ("1970-01-01" is midnight). Any other text reads as none, and
// the caller keeps the field at its zero value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/date_time.h"

namespace velkan {

inline std::optional<engine::DateTime> readStoredDateTime(std::string_view text) {
  if (auto full = engine::DateTime::parse(text)) return full;
  if (text.size() == 10) return engine::DateTime::parse(std::string(text) + " 00:00:00");
  return std::nullopt;
}

// The zero value (1970-01-01 00:00:00) when the text does not read.
inline engine::DateTime readStoredDateTimeOrZero(std::string_view text) {
  return readStoredDateTime(text).value_or(engine::DateTime());
}

}  // namespace velkan
