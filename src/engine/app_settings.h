#pragma once
// AppSettings: the run's named settings as a text map (from the command line:
// "--server URL" is key "server", "--set KEY=VALUE" any key), with typed
// getters that fall back to a default when a key is missing or unreadable.

#include <map>
#include <string>
#include <string_view>

namespace engine {

class AppSettings {
 public:
  void set(std::string key, std::string value);
  bool has(std::string_view key) const;
  // Parses "KEY=VALUE" (the value may contain '='); false when there is no
  // '=' or the key is empty.
  bool setFromAssignment(std::string_view assignment);

  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  // A value that is not a whole number (or a number) gives the default and
  // one warning line naming the key.
  long long getInt(std::string_view key, long long fallback) const;
  double getDouble(std::string_view key, double fallback) const;
  // "1", "true", "yes", "on" / "0", "false", "no", "off" (any case).
  bool getBool(std::string_view key, bool fallback) const;

  const std::map<std::string, std::string, std::less<>>& all() const { return values_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
