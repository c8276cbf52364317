#pragma once
// AdAnalytics: the two reports the ad controller makes, failed loads and
// banner use. The game's implementation sends them through the analytics
// event controller; tests put a recorder in its place.

#include <cstdint>
#include <string>

namespace velkan {

class AdAnalytics {
 public:
  virtual ~AdAnalytics() = default;
  // A kind of ad ("banner", "interstitial", "reward", "reward_shop") failed
  // to load for the first time in this run.
  virtual void adFailToLoad(const std::string& name, std::int32_t cnt) = 0;
  // ShowBanner() was asked: "rm", "err", "show" or "cant".
  virtual void bannerAd(const std::string& name) = 0;
};

// Sends through the game's analytics event controller, when one is live.
AdAnalytics& gameAdAnalytics();

}  // namespace velkan
