#pragma once
// SettingKeys: every run setting the game reads (from "--server", "--set
// KEY=VALUE" and the like), one row each: its name, its default, its unit
// and what it does. --help lists the rows, the command line refuses a key
// no row names, and the game's own readers take their defaults from the
// rows (SettingKeys::integer and text), so a default or a unit is written
// once. A key written "ads.fill_rate.<unit>" stands for that prefix followed
// by any ad unit id.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AppSettings;
}

namespace velkan {

struct SettingKey {
  std::string_view name;
  std::string_view defaultValue;  // as --set would write it; "" when there is none
  std::string_view unit;          // "seconds", "ms", "text", ...
  std::string_view meaning;
};

class SettingKeys {
 public:
  static const std::vector<SettingKey>& all();
  static bool known(std::string_view key);
  // The row of `name` (an exact name of all()); throws std::logic_error for
  // any other, a fault of the caller.
  static const SettingKey& row(std::string_view name);
  // "KEY  DEFAULT  UNIT  meaning" lines, one per key, in columns, for an
  // error message or --help.
  static std::string describe();

  // The setting `name` from `settings`, else its row's default (a value
  // that is not a whole number gives the default and one warning).
  static long long integer(const engine::AppSettings& settings, std::string_view name);
  static std::string text(const engine::AppSettings& settings, std::string_view name);
};

}  // namespace velkan
