/*
 * Holds the table of setting names and answers two questions from it: whether a key is known, and
 * what the printable list of keys looks like. Both known() and describe() walk the table from
 * all(), so one new entry there serves the check and the help text alike. An entry ending in the
 * unit suffix is a pattern as well as a name.
 */
#include "game/config/setting_keys.h"

#include <algorithm>

namespace velkan {
namespace {

constexpr std::string_view kUnitSuffix = ".<unit>";

}  // namespace

const std::vector<SettingKey>& SettingKeys::all() {
  // Built on the first call and shared from then on; the views stay valid because they point at
  // string literals.
  static const std::vector<SettingKey> keys{
      {"server", "the game server's base address (also --server)"},
      {"log_level", "lowest level written to the log file: info, warning or error (also --log-level)"},
      {"opened_from_notification", "start as if the notification with this title was tapped"},
      {"fixed_step_seconds", "length of one simulation step"},
      {"headless_frame_seconds", "real time one headless frame advances"},
      {"http_connect_timeout_ms", "HTTP connection timeout"},
      {"http_low_speed_bytes", "HTTP transfer slower than this many bytes a second ..."},
      {"http_low_speed_seconds", "... for this many seconds is given up"},
      {"http_max_reply_bytes", "largest HTTP reply taken"},
      {"battle.showAdDelayMs", "delay before the after-fight ad"},
      {"ads.appId", "ad network application id"},
      {"ads.androidBanner", "banner ad unit id"},
      {"ads.androidInterstitial", "interstitial ad unit id"},
      {"ads.androidRewardAd", "rewarded ad unit id"},
      {"ads.androidShopRewardAd", "shop's rewarded ad unit id"},
      {"ads.interstitialInterval", "fights between interstitial ads"},
      {"ads.rewardedInterval", "fights between rewarded ad offers"},
      {"ads.interstitial_seconds", "length of an interstitial ad"},
      {"ads.rewarded_seconds", "length of a rewarded ad"},
      {"ads.latency_ms", "ad load time"},
      {"ads.latency_jitter_ms", "spread of the ad load time"},
      {"ads.fill_rate", "share of ad loads that succeed, 0 to 1"},
      {"ads.latency_ms.<unit>", "ad load time of one ad unit"},
      {"ads.latency_jitter_ms.<unit>", "spread of one ad unit's load time"},
      {"ads.fill_rate.<unit>", "share of one ad unit's loads that succeed"},
  };
  return keys;
}

bool SettingKeys::known(std::string_view key) {
  for (const SettingKey& k : all()) {
    if (k.name == key) return true;
    if (k.name.ends_with(kUnitSuffix)) {
      // For "ads.fill_rate.<unit>" this is 20 - 7 + 1 = 14 characters, "ads.fill_rate."; with the
      // dot kept, "ads.fill_rates" does not match.
      const std::string_view prefix = k.name.substr(0, k.name.size() - kUnitSuffix.size() + 1);  // keeps the '.'
      // The size test demands at least one character after the dot, so a bare "ads.fill_rate." is
      // refused.
      if (key.size() > prefix.size() && key.starts_with(prefix)) return true;
    }
  }
  return false;
}

std::string SettingKeys::describe() {
  std::size_t width = 0;
  for (const SettingKey& k : all()) width = std::max(width, k.name.size());
  std::string text;
  for (const SettingKey& k : all()) {
    text += "  ";
    text += k.name;
    // Pads to the widest name plus two, so the meanings line up: that name has 28 characters, and
    // "server" with 6 gets 24 spaces.
    text.append(width - k.name.size() + 2, ' ');
    text += k.meaning;
    text += '\n';
  }
  return text;
}

}  // namespace velkan
