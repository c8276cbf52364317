// The ad network inside a running App: its settings, the handshake that the
// frame loop does by itself, and the stop at teardown.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/app.h"
#include "engine/app_settings.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_network_service.h"
#include "sdk/ads/ad_request.h"
#include "sdk/ads/interstitial_ad.h"
#include "tests/support/temp_dir.h"

namespace {

// A setting named "ads." plus a field applies to the whole network, and a further dot and unit
// name overrides that field for one unit. Fields without an override fall back one by one: "slow"
// takes its own 3000 and 0 but keeps the shared fill rate of 0.5. The unit name is all the text
// after the field, so "unit/with.dots" keeps its inner dot.
TEST(AdNetworkServiceConfig, ReadsDefaultsAndPerUnitValues) {
  engine::AppSettings settings;
  settings.set("ads.latency_ms", "250");
  settings.set("ads.fill_rate", "0.5");
  settings.set("ads.fill_rate.unit/with.dots", "0");
  settings.set("ads.latency_ms.slow", "3000");
  settings.set("ads.latency_jitter_ms.slow", "0");
  settings.set("ads.rewarded_seconds", "30");
  settings.set("ads.fill_rate.", "0.1");  // no unit: ignored
  const sdk::AdNetworkConfig config = sdk::AdNetworkService::configFrom(settings);

  struct Case {
    std::string unit;
    int latencyMs;
    int jitterMs;
    double fill;
  };
  const Case cases[] = {
      {"plain", 250, 800, 0.5},
      {"unit/with.dots", 250, 800, 0.0},
      {"slow", 3000, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const sdk::AdUnitBehaviour behaviour = config.behaviourFor(c.unit);
    EXPECT_EQ(behaviour.latencyMs, c.latencyMs);
    // No shared jitter is set above, so the 800 in two of the cases is the default.
    EXPECT_EQ(behaviour.latencyJitterMs, c.jitterMs);
    EXPECT_DOUBLE_EQ(behaviour.fillRate, c.fill);
  }
  EXPECT_DOUBLE_EQ(config.rewardedSeconds, 30.0);
  EXPECT_DOUBLE_EQ(config.interstitialSeconds, 5.0);
  EXPECT_EQ(config.units.count(""), 0u);
}

// Clamping covers shared and per-unit values alike: a fill rate of 7 becomes 1.0 and one of -1
// becomes 0.0.
TEST(AdNetworkServiceConfig, OutOfRangeValuesAreClamped) {
  engine::AppSettings settings;
  settings.set("ads.latency_ms", "0");
  settings.set("ads.fill_rate", "7");
  settings.set("ads.fill_rate.neg", "-1");
  const sdk::AdNetworkConfig config = sdk::AdNetworkService::configFrom(settings);
  EXPECT_EQ(config.behaviourFor("any").latencyMs, 1);  // never in the frame of the request
  EXPECT_DOUBLE_EQ(config.behaviourFor("any").fillRate, 1.0);
  EXPECT_DOUBLE_EQ(config.behaviourFor("neg").fillRate, 0.0);
}

TEST(AdNetworkServiceApp, FramesDeliverTheEventsAndTeardownStopsTheThread) {
  test_support::TempDir dir;
  engine::AppOptions options;
  options.dataDir = dir.path();
  options.seed = 3;
  options.headlessFrameSeconds = 0.125;
  options.settings.set("ads.latency_ms", "200");
  options.settings.set("ads.latency_jitter_ms", "0");
  auto app = std::make_unique<engine::App>(std::move(options));

  // The shared pointer keeps the network object alive past the App, so its state can still be read
  // after app.reset().
  std::shared_ptr<sdk::AdNetwork> network = sdk::AdNetworkService::currentShared();
  EXPECT_EQ(&sdk::AdNetworkService::current(), network.get());
  network->initialize("app");
  auto ad = network->createInterstitial("unit");
  // Atomics, because the callback writes them on another thread than the one that reads them.
  std::atomic<int> loaded{0};
  std::atomic<bool> onMain{false};
  const auto mainThread = std::this_thread::get_id();
  ad->onAdLoaded.add(&loaded, [&] {
    ++loaded;
    onMain = std::this_thread::get_id() == mainThread;
  });
  ad->load(sdk::AdRequest::Builder().build());
  app->stepFrame();  // 125 ms
  EXPECT_EQ(loaded.load(), 0);
  app->stepFrame();  // 250 ms: due at 200 ms
  EXPECT_EQ(loaded.load(), 1);
  EXPECT_FALSE(onMain.load());

  // No frame runs after this load, so its 200 ms never pass and the event is still pending when
  // the App goes. Teardown has to drop it, which is why the count stays at 1.
  ad->load(sdk::AdRequest::Builder().build());
  app.reset();
  EXPECT_TRUE(network->isStopped());
  EXPECT_EQ(network->pendingEvents(), 0u);
  EXPECT_EQ(loaded.load(), 1);
}

}  // namespace
