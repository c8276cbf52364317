#pragma once
// SettingKeys: every run setting the game reads (from "--server", "--set
// KEY=VALUE" and the like), with what it does, so the command line can
// refuse a key nobody reads and list the known ones. A key written
// "ads.fill_rate.<unit>" stands for that prefix followed by any ad unit id.

#include <string>
#include <string_view>
#include <vector>

namespace velkan {

struct SettingKey {
  std::string_view name;
  std::string_view meaning;
};

class SettingKeys {
 public:
  static const std::vector<SettingKey>& all();
  static bool known(std::string_view key);
  // "KEY (meaning)" lines, one per key, for an error message or --help.
  static std::string describe();
};

}  // namespace velkan
