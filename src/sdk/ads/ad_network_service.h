#pragma once
// AdNetworkService: the simulated ad network of the running App. Made on
// first use (a store in the App's registry), it reads the network's settings,
// draws from the random stream "ads", runs on the App's real-time clock, does
// the per-frame handshake in every task pass (so the work the events post to
// the main thread runs in the same frame) and stops the network's thread
// first thing at teardown.
//
// Settings ("--set KEY=VALUE"); a key with ".<unit id>" appended sets one
// unit only, e.g. "ads.fill_rate.banner-unit=0":
//   ads.latency_ms (400), ads.latency_jitter_ms (800), ads.fill_rate (1),
//   ads.interstitial_seconds (5), ads.rewarded_seconds (15).

#include <memory>

#include "sdk/ads/ad_network.h"

namespace engine {
class App;
class AppSettings;
}  // namespace engine

namespace sdk {

class AdNetworkService {
 public:
  // Builds the network for engine::App::current().
  AdNetworkService();
  ~AdNetworkService();
  AdNetworkService(const AdNetworkService&) = delete;
  AdNetworkService& operator=(const AdNetworkService&) = delete;

  // The current App's network (made on first use).
  static AdNetwork& current();
  static std::shared_ptr<AdNetwork> currentShared();

  AdNetwork& network() { return *network_; }
  std::shared_ptr<AdNetwork> shared() { return network_; }

  // The network's settings as read from the App's settings.
  static AdNetworkConfig configFrom(const engine::AppSettings& settings);

 private:
  std::shared_ptr<AdNetwork> network_;
};

}  // namespace sdk
