// Prefs: the stored preferences, a small key/value store of integers, floats
// and texts that survives restarts. Kept in memory and in `prefs.json` in the
// data directory, rewritten atomically (temporary file, then rename) on every
// change. An unreadable or corrupt file means defaults and one warning line;
// a corrupt file is moved aside to `prefs.json.corrupt` (or
// `prefs.json.corrupt.N` when that exists) so nothing is lost.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Prefs {
 public:
  // Reads `<dataDir>/prefs.json` (a missing file is an empty store).
  explicit Prefs(const std::filesystem::path& dataDir);

  // Each value keeps the type it was set with. getInt of a float or text
  // value and getString of a number give the default; getFloat also reads
  // an integer value.
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;

  // Each change is written through at once; a failed write is logged as an
  // error and the value stays in memory.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  const std::filesystem::path& filePath() const { return path_; }

 private:
  void load();
  void save() const;

  std::filesystem::path path_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine
