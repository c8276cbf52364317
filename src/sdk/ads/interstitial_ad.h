#pragma once
// A full-screen interstitial of the simulated ad network. Once loaded it can
// be shown once; it stays up until closed, and its close button appears when
// its countdown has run out.

#include <memory>
#include <string>

#include "sdk/ads/ad_object.h"

namespace sdk {

class InterstitialAd : public AdObject {
 public:
  InterstitialAd(std::shared_ptr<AdNetwork> network, std::string unitId);

  // Puts the ad up when it is loaded and no other full-screen ad is up;
  // otherwise nothing happens (an interstitial has no show-failure event).
  void show();

  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;
  AdEvent<> onAdLeavingApplication;
};

}  // namespace sdk
