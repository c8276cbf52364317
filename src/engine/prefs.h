// Prefs: the stored preferences, a small key/value store of integers, floats
// and texts that survives restarts. Kept in memory and in `prefs.json` in the
// data directory, rewritten atomically (temporary file, then rename). Written
// through on every change, or batched: changes mark the store and flush()
// writes them in one go (the App flushes at the end of every frame and when
// it stops, so a start that sets many defaults writes the file once). An unreadable or corrupt file means defaults and one warning line;
// a corrupt file is moved aside to `prefs.json.corrupt` (or
// `prefs.json.corrupt.N` when that exists) so nothing is lost.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Prefs {
 public:
  enum class Writes { Through, Batched };

  // Reads `<dataDir>/prefs.json` (a missing file is an empty store).
  explicit Prefs(const std::filesystem::path& dataDir, Writes writes = Writes::Through);
  // Writes what is not written yet.
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Each value keeps the type it was set with. getInt of a float or text
  // value and getString of a number give the default; getFloat also reads
  // an integer value.
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;

  // Each change is written through at once (batched: at the next flush); a
  // failed write is logged as an error and the value stays in memory.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  const std::filesystem::path& filePath() const { return path_; }

  // Batched: writes the file once if anything changed since the last write.
  void flush();
  // A change not written to the file yet.
  bool unsaved() const { return dirty_; }
  // Writes of the file so far by this store.
  std::size_t fileWrites() const { return fileWrites_; }

 private:
  void load();
  void changed();
  void save();

  std::filesystem::path path_;
  Writes writes_;
  bool dirty_ = false;
  std::size_t fileWrites_ = 0;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine
