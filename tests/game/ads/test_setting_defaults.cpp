// The settings read below the game (the engine's step and HTTP limits, the ad
// network's behaviour) keep their defaults in their own layers; the rows that
// --help prints must say the same values, or the help lies about what an
// unset key does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app_options.h"
#include "engine/http_client.h"
#include "game/config/setting_keys.h"
#include "sdk/ads/ad_network_config.h"

namespace velkan {
namespace {

TEST(SettingDefaults, EveryRowSaysTheDefaultItsReaderUses) {
  const engine::AppOptions options;
  const engine::HttpSettings http;
  const sdk::AdNetworkConfig ads;
  struct Case {
    const char* key;
    double used;  // what the reader takes when the key is unset
  } const cases[] = {
      {"fixed_step_seconds", options.fixedStepSeconds},
      {"headless_frame_seconds", options.headlessFrameSeconds},
      {"http_connect_timeout_ms", static_cast<double>(http.connectTimeout.count())},
      {"http_low_speed_bytes", static_cast<double>(http.lowSpeedBytesPerSecond)},
      {"http_low_speed_seconds", static_cast<double>(http.lowSpeedTime.count())},
      {"http_max_reply_bytes", static_cast<double>(http.maxReplyBytes)},
      {"ads.latency_ms", static_cast<double>(ads.defaults.latencyMs)},
      {"ads.latency_jitter_ms", static_cast<double>(ads.defaults.latencyJitterMs)},
      {"ads.fill_rate", ads.defaults.fillRate},
      {"ads.interstitial_seconds", ads.interstitialSeconds},
      {"ads.rewarded_seconds", ads.rewardedSeconds},
  };
  for (const Case& c : cases) {
    const std::string shown(SettingKeys::row(c.key).defaultValue);
    // The row is rounded for reading (1/60 s as 0.0166667): within a millionth.
    EXPECT_NEAR(std::stod(shown), c.used, 1e-6 * std::max(1.0, std::abs(c.used))) << c.key;
  }
}

}  // namespace
}  // namespace velkan
