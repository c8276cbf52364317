/*
 * Turns a signed microsecond count into calendar fields and text and back, using the date
 * library's local time, which carries no zone. Strict parsing passes text through a shape check,
 * the library's parser and a comparison with the reformatted result. parseLenient() tries that
 * path first and then two looser forms. Fields and text are taken by rounding down, not towards
 * zero, so that times before 1970 fall in the right second and day.
 */
#include "engine/date_time.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sstream>

#include <date/date.h>

namespace engine {
namespace {

using Micros = std::chrono::duration<std::int64_t, std::micro>;
using LocalMicros = date::local_time<Micros>;

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
// Each 'd' stands for one digit and other characters must match exactly. The first ten characters
// are the pattern for a date alone.
constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";

LocalMicros toTimePoint(std::int64_t micros) { return LocalMicros{Micros{micros}}; }

// The exact shape of "yyyy-MM-dd HH:mm:ss" (or its first ten characters).
bool hasShape(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Made unsigned because isdigit is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    const auto c = static_cast<unsigned char>(text[i]);
    if (pattern[i] == 'd' ? !std::isdigit(c) : c != static_cast<unsigned char>(pattern[i])) return false;
  }
  return true;
}

template <class Duration>
std::optional<DateTime> parseWith(std::string_view text, const char* format) {
  std::istringstream in{std::string(text)};
  date::local_time<Duration> tp{};
  in >> date::parse(format, tp);
  // Parsing can succeed on a prefix, so the stream must also be at its end.
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  return DateTime::fromMicros(std::chrono::duration_cast<Micros>(tp.time_since_epoch()).count());
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<DateTime> DateTime::fromFields(int year, int month, int day, int hour, int minute, int second) {
  // The range is checked before the casts below: the library keeps months and days in a byte,
  // where month 257 could turn into 1.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                                 date::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years, so 31 April is refused although it passed the range
  // check above.
  if (!ymd.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const auto midnight = date::local_days{ymd};
  const auto tp = midnight + std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second};
  return fromMicros(std::chrono::duration_cast<Micros>(tp.time_since_epoch()).count());
}

DateTime DateTime::nowUtc() {
  const auto now = std::chrono::system_clock::now();
  return fromMicros(std::chrono::duration_cast<Micros>(now.time_since_epoch()).count());
}

DateTime DateTime::nowLocal() {
  const DateTime utc = nowUtc();
  const std::time_t seconds = static_cast<std::time_t>(utc.seconds());
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is the offset east of UTC in seconds, daylight saving included. Two hours ahead is
  // 7200, which adds 7,200,000,000 microseconds.
  return utc.addMicros(static_cast<std::int64_t>(local.tm_gmtoff) * kMicrosPerSecond);
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
  // The shape check keeps out what the parser would forgive: one-digit
  // fields, other separators, trailing text.
  if (!hasShape(text, kPattern)) return std::nullopt;
  auto parsed = parseWith<std::chrono::seconds>(text, "%Y-%m-%d %H:%M:%S");
  if (!parsed) return std::nullopt;
  // The parser accepts a leap second "60"; a stored time never has one.
  if (parsed->format() != text) return std::nullopt;
  return parsed;
}

std::optional<DateTime> DateTime::parseLenient(std::string_view text) {
  text = trim(text);
  if (auto strict = parse(text)) return strict;
  if (hasShape(text, kPattern.substr(0, 10))) return parseWith<date::days>(text, "%Y-%m-%d");
  // The 19 characters of the full form, a dot and one to six digits make 21 to 26 characters. A
  // bare trailing dot or a seventh digit gives none.
  if (text.size() > 20 && text.size() <= 26 && text[19] == '.' && hasShape(text.substr(0, 19), kPattern)) {
    auto whole = parse(text.substr(0, 19));
    std::string_view fraction = text.substr(20);
    if (!whole) return std::nullopt;
    std::int64_t micros = 0;
    // Runs six times whatever the length, filling missing digits with zeros: "25" goes 2, 25, 250,
    // 2500, 25000, 250000, a quarter of a second.
    for (std::size_t i = 0; i < 6; ++i) {
      if (i < fraction.size() && !std::isdigit(static_cast<unsigned char>(fraction[i]))) return std::nullopt;
      micros = micros * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    return whole->addMicros(micros);
  }
  return std::nullopt;
}

std::string DateTime::format() const {
  // A count of -1 gives 1969-12-31 23:59:59; cutting towards zero would give 1970-01-01 00:00:00.
  const auto tp = date::floor<std::chrono::seconds>(toTimePoint(micros_));
  return date::format("%Y-%m-%d %H:%M:%S", tp);
}

std::int64_t DateTime::seconds() const { return date::floor<std::chrono::seconds>(Micros{micros_}).count(); }

DateTime DateTime::addSeconds(double seconds) const {
  // Rounded to the nearest microsecond, so a product that lands just under a whole number is not
  // cut down by one.
  return addMicros(static_cast<std::int64_t>(std::llround(seconds * kMicrosPerSecond)));
}

double DateTime::secondsSince(DateTime other) const {
  // Subtracted as integers first, so precision is lost only in the conversion of the difference,
  // not of two large counts.
  return static_cast<double>(micros_ - other.micros_) / kMicrosPerSecond;
}

namespace {
date::year_month_day ymdOf(std::int64_t micros) {
  return date::year_month_day{date::floor<date::days>(toTimePoint(micros))};
}
date::hh_mm_ss<std::chrono::seconds> hmsOf(std::int64_t micros) {
  const auto tp = date::floor<std::chrono::seconds>(toTimePoint(micros));
  // Taking away the floored day leaves 0 to 86399 seconds, also before 1970: -1 second minus
  // -86400 is 86399, or 23:59:59.
  return date::hh_mm_ss<std::chrono::seconds>{tp - date::floor<date::days>(tp)};
}
}  // namespace

int DateTime::year() const { return static_cast<int>(ymdOf(micros_).year()); }
int DateTime::month() const { return static_cast<int>(static_cast<unsigned>(ymdOf(micros_).month())); }
int DateTime::day() const { return static_cast<int>(static_cast<unsigned>(ymdOf(micros_).day())); }
int DateTime::hour() const { return static_cast<int>(hmsOf(micros_).hours().count()); }
int DateTime::minute() const { return static_cast<int>(hmsOf(micros_).minutes().count()); }
int DateTime::second() const { return static_cast<int>(hmsOf(micros_).seconds().count()); }

DateTime DateTime::startOfDay() const {
  // The floor goes to the earlier midnight for negative counts too: -1 microsecond becomes
  // -86,400,000,000, the start of 1969-12-31.
  const auto midnight = date::floor<date::days>(toTimePoint(micros_));
  return fromMicros(std::chrono::duration_cast<Micros>(midnight.time_since_epoch()).count());
}

}  // namespace engine
