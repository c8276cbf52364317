#include "game/ads/ad_analytics.h"

#include "game/services/event_controller.h"

namespace velkan {

namespace {

// Sends through the live event controller; without one (a test without the
// menu scene) the report goes nowhere, as nothing depends on it.
class EventControllerAdAnalytics : public AdAnalytics {
 public:
  void adFailToLoad(const std::string& name, std::int32_t cnt) override {
    if (EventController::instance) EventController::instance->adFailToLoad(name, cnt);
  }
  void bannerAd(const std::string& name) override {
    if (EventController::instance) EventController::instance->bannerAd(name);
  }
};

}  // namespace

AdAnalytics& gameAdAnalytics() {
  static EventControllerAdAnalytics analytics;
  return analytics;
}

}  // namespace velkan
