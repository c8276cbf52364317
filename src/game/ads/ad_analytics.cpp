#include "game/ads/ad_analytics.h"

namespace velkan {

namespace {

// Placeholder until the analytics event controller is wired in.
class PendingAdAnalytics : public AdAnalytics {
 public:
  void adFailToLoad(const std::string&, std::int32_t) override {}
  void bannerAd(const std::string&) override {}
};

}  // namespace

AdAnalytics& gameAdAnalytics() {
  static PendingAdAnalytics analytics;
  return analytics;
}

}  // namespace velkan
