#pragma once
// A banner view of the simulated ad network: a strip of one standard size at
// the top or bottom of the screen. It is drawn while it is loaded and shown;
// a tap on it opens the advertiser's page, leaves the game and comes back.

#include <memory>
#include <string>

#include "sdk/ads/ad_object.h"

namespace sdk {

class BannerView : public AdObject {
 public:
  // Ad objects are shared (AdNetwork::createBannerView or std::make_shared):
  // events in flight keep theirs alive.
  BannerView(std::shared_ptr<AdNetwork> network, std::string unitId, AdSize size, AdPosition position);
  ~BannerView() override;

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

  // Visibility takes effect at once; a banner that has not loaded yet shows
  // as soon as it has.
  void show();
  void hide();
  bool isVisible() const;

  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;
  AdEvent<> onAdLeavingApplication;

 private:
  friend class AdNetwork;
  AdSize size_;
  AdPosition position_;
  bool visible_ = true;  // guarded by the network's mutex
};

}  // namespace sdk
