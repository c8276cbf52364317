/*
 * Settings are kept as text and converted on every read, so an unreadable value is reported each
 * time it is asked for, not when it is stored. The typed getters share one path: look the key up,
 * return the fallback silently if it is absent, parse the text, and on failure warn through
 * warnUnreadable() and return the fallback. getString() only does the lookup.
 */
#include "engine/app_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

#include "base/decimal_text.h"
#include "engine/log.h"

namespace engine {

namespace {
std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative char values, hence the unsigned char parameter.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

void warnUnreadable(std::string_view key, std::string_view value, std::string_view kind) {
  Log::warning("Setting \"" + std::string(key) + "\" is not " + std::string(kind) + ": \"" + std::string(value) +
               "\"; using the default");
}
}  // namespace

void AppSettings::set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

bool AppSettings::has(std::string_view key) const { return values_.find(key) != values_.end(); }

bool AppSettings::setFromAssignment(std::string_view assignment) {
  std::size_t eq = assignment.find('=');
  // "a=b=c" gives key "a" and value "b=c"; "a=" stores an empty value, which getString() then
  // returns instead of its fallback.
  if (eq == std::string_view::npos || eq == 0) return false;
  set(std::string(assignment.substr(0, eq)), std::string(assignment.substr(eq + 1)));
  return true;
}

std::string AppSettings::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

long long AppSettings::getInt(std::string_view key, long long fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string& v = it->second;
  long long out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // from_chars stops at the first character it cannot use, so "12px" yields 12 and only the end
  // check rejects it; a number too large for long long sets ec.
  if (ec != std::errc() || end != v.data() + v.size() || v.empty()) {
    warnUnreadable(key, v, "a whole number");
    return fallback;
  }
  return out;
}

double AppSettings::getDouble(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string& v = it->second;
  const std::optional<double> out = base::parseDecimal(v);
  if (!out) {
    warnUnreadable(key, v, "a number");
    return fallback;
  }
  return *out;
}

bool AppSettings::getBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  std::string v = lower(it->second);
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  warnUnreadable(key, it->second, "true or false");
  return fallback;
}

}  // namespace engine
