#pragma once
// A full-screen rewarded ad of the simulated ad network. Once loaded it can
// be shown once; it stays up until closed (its close button is always there)
// and pays its reward only when it was watched for its full length before the
// close.

#include <memory>
#include <string>

#include "sdk/ads/ad_object.h"

namespace sdk {

class RewardedAd : public AdObject {
 public:
  RewardedAd(std::shared_ptr<AdNetwork> network, std::string unitId);

  // Puts the ad up; when it is not loaded or another full-screen ad is up,
  // the failed-to-show event reports why.
  void show();

  AdEvent<> onAdOpening;
  AdEvent<std::string> onAdFailedToShow;  // the failure's message
  AdEvent<> onAdClosed;
  AdEvent<Reward> onUserEarnedReward;
};

}  // namespace sdk
