// The known run settings: exact keys and unit-suffixed keys are known, look-alikes
// are not, and every settings key the game's sources read by name is in the
// list (so "--set" never refuses a key that something reads).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/app_settings.h"
#include "game/config/setting_keys.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace velkan {
namespace {

TEST(SettingKeys, KnowsExactAndUnitKeysOnly) {
  struct Case {
    const char* key;
    bool known;
  } const cases[] = {
      {"server", true},
      {"log_level", true},
      {"ads.fill_rate", true},
      {"ads.fill_rate.velkan-banner", true},
      {"ads.latency_ms.unit/with.dots", true},
      {"ads.fill_rate.", false},
      {"ads.fill_rates", false},
      {"Server", false},
      {"", false},
      {"battle.showAdDelayMs", true},
      {"ads.appId.x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingKeys::known(c.key), c.known) << c.key;
}

TEST(SettingKeys, DescribeListsEveryKeyOnItsOwnLine) {
  const std::string text = SettingKeys::describe();
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, SettingKeys::all().size());
  EXPECT_NE(text.find("  ads.fill_rate.<unit>  "), std::string::npos) << text;
  // Name, default, unit and meaning in columns; a setting without a default shows "-".
  EXPECT_TRUE(std::regex_search(text, std::regex("\n  ads\\.interstitialInterval +180 +seconds +shortest time between "
                                                 "two interstitials\n")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\n  opened_from_notification +- +title +start as if"))) << text;
}

TEST(SettingKeys, ReadersTakeTheRowsDefaultUnlessSet) {
  engine::AppSettings settings;
  EXPECT_EQ(SettingKeys::integer(settings, "ads.interstitialInterval"), 180);
  EXPECT_EQ(SettingKeys::integer(settings, "ads.rewardedInterval"), 210);
  EXPECT_EQ(SettingKeys::text(settings, "ads.appId"), "velkan-app");
  settings.set("ads.rewardedInterval", "30");
  settings.set("ads.interstitialInterval", "soon");
  EXPECT_EQ(SettingKeys::integer(settings, "ads.rewardedInterval"), 30);
  EXPECT_EQ(SettingKeys::integer(settings, "ads.interstitialInterval"), 180);  // unreadable: the default
  // A name without a row, or a text row read as a number, is the caller's fault.
  EXPECT_THROW(SettingKeys::integer(settings, "ads.interstitial"), std::logic_error);
  EXPECT_THROW(SettingKeys::integer(settings, "ads.appId"), std::logic_error);
}

// Every `settings...getX("key"` with a literal key in src/ and apps/.
TEST(SettingKeys, EveryKeyTheSourcesReadIsKnown) {
  const std::filesystem::path root = std::filesystem::path(VELKAN_SOURCE_ASSETS).parent_path();
  const std::regex read(R"(settings(\(\))?\.(getInt|getDouble|getString|getBool|has)\(\"([^\"]+)\")");
  std::set<std::string> seen;
  for (const char* top : {"src", "apps"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
      const std::string body = test_support::readFile(entry.path());
      for (std::sregex_iterator it(body.begin(), body.end(), read), end; it != end; ++it) {
        const std::string key = (*it)[3];
        seen.insert(key);
        EXPECT_TRUE(SettingKeys::known(key)) << key << " is read in " << entry.path() << " but not in SettingKeys";
      }
    }
  }
  EXPECT_GE(seen.size(), 5u) << "the scan found almost nothing: has the way settings are read changed?";
}

}  // namespace
}  // namespace velkan
