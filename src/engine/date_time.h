// DateTime: a wall-clock date and time (no time zone attached) as
// microseconds since 1970-01-01 00:00:00. Its text form is
// "yyyy-MM-dd HH:mm:ss" (24-hour clock), used in the database and on the
// wire. Only this class and the App read the operating system's clock.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
 public:
  constexpr DateTime() = default;  // 1970-01-01 00:00:00

  static constexpr DateTime fromMicros(std::int64_t micros) { return DateTime(micros); }
  static constexpr DateTime fromSeconds(std::int64_t seconds) { return DateTime(seconds * 1'000'000); }
  // None when the fields do not name a real date and time.
  static std::optional<DateTime> fromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // The system clock as local wall time / as UTC.
  static DateTime nowLocal();
  static DateTime nowUtc();

  // Exactly "yyyy-MM-dd HH:mm:ss": four-digit year, two-digit fields, one
  // blank, a real calendar date; anything else (a "T", another field
  // order, trailing text, 2019-02-30) is none.
  static std::optional<DateTime> parse(std::string_view text);
  // For values read back from storage: the strict form, the strict form
  // with a fraction of a second (".123"), or a date alone ("yyyy-MM-dd",
  // midnight). Surrounding blanks are ignored.
  static std::optional<DateTime> parseLenient(std::string_view text);

  // "yyyy-MM-dd HH:mm:ss" (fractions of a second dropped).
  std::string format() const;

  constexpr std::int64_t micros() const { return micros_; }
  // Whole seconds since the epoch, rounded down.
  std::int64_t seconds() const;

  constexpr DateTime addMicros(std::int64_t micros) const { return DateTime(micros_ + micros); }
  DateTime addSeconds(double seconds) const;
  DateTime addDays(int days) const { return addMicros(std::int64_t{days} * 86'400'000'000); }
  // this - other, in seconds.
  double secondsSince(DateTime other) const;
  constexpr std::int64_t microsSince(DateTime other) const { return micros_ - other.micros_; }

  int year() const;
  int month() const;  // 1..12
  int day() const;    // 1..31
  int hour() const;
  int minute() const;
  int second() const;
  // Midnight of the same day.
  DateTime startOfDay() const;

  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  constexpr explicit DateTime(std::int64_t micros) : micros_(micros) {}
  std::int64_t micros_ = 0;
};

}  // namespace engine
