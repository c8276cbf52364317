/*
 * Keeps one static table of run settings and answers every question about a setting from it. The
 * typed readers look up the row first and then ask the given AppSettings for a value, so a name
 * without a row throws even when the settings hold one. The check for permitted keys is looser
 * than the row lookup, because it also takes keys that fit a ".<unit>" row.
 */
#include "game/config/setting_keys.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/app_settings.h"
#include "game/config/velkan_game_config.h"

namespace velkan {
namespace {

constexpr std::string_view kUnitSuffix = ".<unit>";

}  // namespace

// Built at the first call and never changed, so references to rows stay valid. The fields are
// string views and own nothing: a new row needs text that lasts for the run, such as a literal.
// The defaults of the ".<unit>" rows name another key instead of giving a value.
const std::vector<SettingKey>& SettingKeys::all() {
  static const std::vector<SettingKey> keys{
      {"server", VelkanGameConfig::kDefaultHomeUrl, "address", "the game server's base address (also --server)"},
      {"log_level", "info", "level", "lowest level written to the log file: info, warning or error (also --log-level)"},
      {"opened_from_notification", "", "title", "start as if the notification with this title was tapped"},
      {"fixed_step_seconds", "0.0166667", "seconds", "length of one simulation step"},
      {"headless_frame_seconds", "0.0166667", "seconds", "real time one headless frame advances"},
      {"http_connect_timeout_ms", "15000", "ms", "HTTP connection timeout"},
      {"http_low_speed_bytes", "100", "bytes/s", "HTTP transfer slower than this ..."},
      {"http_low_speed_seconds", "20", "seconds", "... for this long is given up"},
      {"http_max_reply_bytes", "4194304", "bytes", "largest HTTP reply taken"},
      {"battle.showAdDelayMs", "0", "ms", "delay before the after-fight ad"},
      {"ads.appId", "velkan-app", "text", "ad network application id"},
      {"ads.androidBanner", "velkan-banner", "text", "banner ad unit id"},
      {"ads.androidInterstitial", "velkan-interstitial", "text", "interstitial ad unit id"},
      {"ads.androidRewardAd", "velkan-reward", "text", "rewarded ad unit id"},
      {"ads.androidShopRewardAd", "velkan-reward-shop", "text", "shop's rewarded ad unit id"},
      {"ads.interstitialInterval", "180", "seconds", "shortest time between two interstitials"},
      {"ads.rewardedInterval", "210", "seconds", "shortest time from a rewarded ad to the next interstitial"},
      {"ads.interstitial_seconds", "5", "seconds", "length of an interstitial ad"},
      {"ads.rewarded_seconds", "15", "seconds", "length of a rewarded ad"},
      {"ads.latency_ms", "400", "ms", "ad load time"},
      {"ads.latency_jitter_ms", "800", "ms", "spread of the ad load time"},
      {"ads.fill_rate", "1", "share", "share of ad loads that succeed, 0 to 1"},
      {"ads.latency_ms.<unit>", "ads.latency_ms", "ms", "ad load time of one ad unit"},
      {"ads.latency_jitter_ms.<unit>", "ads.latency_jitter_ms", "ms", "spread of one ad unit's load time"},
      {"ads.fill_rate.<unit>", "ads.fill_rate", "share", "share of one ad unit's loads that succeed"},
  };
  return keys;
}

// Compares whole names only: "ads.fill_rate.velkan-banner" passes known() but throws here.
const SettingKey& SettingKeys::row(std::string_view name) {
  for (const SettingKey& k : all())
    if (k.name == name) return k;
  throw std::logic_error("SettingKeys: no row for \"" + std::string(name) + "\"");
}

long long SettingKeys::integer(const engine::AppSettings& settings, std::string_view name) {
  const std::string_view text = row(name).defaultValue;
  long long fallback = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fallback);
  // from_chars stops without an error at the first character it cannot use. For "0.0166667" it
  // yields 0 and stops at the dot; only the end check keeps that 0 from becoming the fallback.
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::logic_error("SettingKeys: the default of \"" + std::string(name) + "\" is not a whole number");
  return settings.getInt(name, fallback);
}

std::string SettingKeys::text(const engine::AppSettings& settings, std::string_view name) {
  return settings.getString(name, row(name).defaultValue);
}

bool SettingKeys::known(std::string_view key) {
  for (const SettingKey& k : all()) {
    if (k.name == key) return true;
    if (k.name.ends_with(kUnitSuffix)) {
      // For "ads.fill_rate.<unit>", 20 characters less the suffix's 7 plus 1 leaves 14:
      // "ads.fill_rate.".
      const std::string_view prefix = k.name.substr(0, k.name.size() - kUnitSuffix.size() + 1);  // keeps the '.'
      // The longer size demands at least one character after the dot. The unit id itself is not
      // checked.
      if (key.size() > prefix.size() && key.starts_with(prefix)) return true;
    }
  }
  return false;
}

std::string SettingKeys::describe() {
  std::size_t widths[3] = {0, 0, 0};
  // Used in both passes, so the measured width matches what is printed.
  const auto shownDefault = [](const SettingKey& k) { return k.defaultValue.empty() ? std::string_view("-") : k.defaultValue; };
  for (const SettingKey& k : all()) {
    widths[0] = std::max(widths[0], k.name.size());
    widths[1] = std::max(widths[1], shownDefault(k).size());
    widths[2] = std::max(widths[2], k.unit.size());
  }
  std::string text;
  for (const SettingKey& k : all()) {
    const std::string_view columns[3] = {k.name, shownDefault(k), k.unit};
    text += "  ";
    for (int i = 0; i < 3; ++i) {
      text += columns[i];
      // The first pass made each width at least as large as its texts, so the unsigned subtraction
      // cannot wrap. With units up to 7 characters wide, "ms" gets 7 - 2 + 2 = 7 spaces.
      text.append(widths[i] - columns[i].size() + 2, ' ');
    }
    text += k.meaning;
    text += '\n';
  }
  return text;
}

}  // namespace velkan
