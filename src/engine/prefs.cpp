/*
 * Holds the preferences as one JSON object in memory, which the getters read without touching the
 * disk. The constructor loads the file once; after that data only flows outwards. Each effective
 * change goes through changed(), which marks the store dirty and, in Through mode, flushes at
 * once; in Batched mode the mark waits for flush() or the destructor.
 */
#include "engine/prefs.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "base/decimal_text.h"
#include "base/whole_file.h"
#include "engine/log.h"
#include "engine/storage_sync.h"

namespace engine {
namespace {

// The float's shortest decimal form as a double, so the file says 0.5 or
// 0.1 rather than 0.10000000149011612 and reads back as the same float.
double storedFloat(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  const double stored = base::parseDecimal(base::shortestDecimal(value)).value_or(static_cast<double>(value));
  // The decimal form is used only if it narrows back to the very same float; otherwise the exact
  // widened value is stored.
  return static_cast<float>(stored) == value ? stored : static_cast<double>(value);
}

bool isSupported(const nlohmann::json& value) { return value.is_number() || value.is_string(); }

}  // namespace

Prefs::Prefs(const std::filesystem::path& dataDir, Writes writes) : path_(dataDir / "prefs.json"), writes_(writes) {
  load();
}

Prefs::~Prefs() { flush(); }

void Prefs::load() {
  std::error_code ec;
  // With an error code exists() does not throw, and a failed check counts as a missing file: the
  // store starts empty without a warning.
  if (!std::filesystem::exists(path_, ec)) return;

  const std::optional<std::string> content = base::readWholeFile(path_);
  if (!content) {
    Log::warning("Prefs: cannot read " + path_.string() + "; using defaults");
    return;
  }

  // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
  nlohmann::json parsed = nlohmann::json::parse(*content, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    // Moved aside, not overwritten: the next change writes a fresh file.
    // An older copy set aside before is kept too.
    const auto aside = base::setFileAside(path_);
    const char* what = parsed.is_discarded() ? " is not valid JSON (damaged or cut short)" : " is not a JSON object";
    Log::warning("Prefs: " + path_.string() + what + "; using defaults" +
                 (aside ? ", old file kept as " + aside->string() : std::string()));
    return;
  }

  std::size_t ignored = 0;
  for (auto it = parsed.begin(); it != parsed.end(); ++it) {
    // Booleans, nulls, arrays and nested objects are skipped. Loading does not mark the store
    // dirty, so they stay in the file until the next save rewrites it without them.
    if (isSupported(it.value()))
      values_[it.key()] = it.value();
    else
      ++ignored;
  }
  if (ignored > 0)
    Log::warning("Prefs: ignored " + std::to_string(ignored) + " value(s) of unsupported type in " + path_.string());
}

// Runs after values_ was modified, because in Through mode the file is written from it right here.
// Setting a key to the value it already has counts as a change too.
void Prefs::changed() {
  dirty_ = true;
  if (writes_ == Writes::Through) flush();
}

void Prefs::flush() {
  if (!dirty_) return;
  // A failed write is not retried every frame: the next change tries again.
  dirty_ = false;
  save();
}

void Prefs::save() {
  // The replace handler swaps invalid UTF-8 in a text for the replacement character; the default
  // handler would throw.
  const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // Counts attempts, so a failed write is included.
  ++fileWrites_;
  // A result that tests true means the write failed.
  if (base::writeFileAtomically(path_, text))
    Log::error("Prefs: cannot write " + path_.string());
  else
    StorageSync::changed();
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end() || !it->is_number_integer()) return defaultValue;
  // The parser stores non-negative integers as unsigned while setInt stores signed ones, so both
  // forms occur. Each is range-checked before narrowing: 3000000000 in the file yields the
  // default, not a wrapped number.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(value)
                                                                                : defaultValue;
  }
  const auto value = it->get<std::int64_t>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return defaultValue;
  return static_cast<float>(it->get<double>());
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::string(defaultValue);
  return it->get<std::string>();
}

void Prefs::setInt(std::string_view key, int value) {
  // Replaces the old value whatever its type, so a key that held a text becomes an integer.
  values_[std::string(key)] = value;
  changed();
}

void Prefs::setFloat(std::string_view key, float value) {
  values_[std::string(key)] = storedFloat(value);
  changed();
}

void Prefs::setString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  changed();
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  // Removing an absent key leaves the store clean and causes no write.
  if (it == values_.end()) return;
  values_.erase(it);
  changed();
}

void Prefs::deleteAll() {
  // An empty object, not null, so the saved file still passes the object check in load().
  values_ = nlohmann::json::object();
  changed();
}

}  // namespace engine
