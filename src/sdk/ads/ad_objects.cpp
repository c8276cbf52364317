// The ad objects are thin: their state and behaviour live in AdNetwork, which
// guards them against its own thread.
#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_object.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"

namespace sdk {

AdObject::AdObject(std::shared_ptr<AdNetwork> network, AdFormat format, std::string unitId)
    : network_(std::move(network)), format_(format), unitId_(std::move(unitId)) {}

// The mutex belongs to the network, so reads through any ad object take the same lock as the
// network's own work on that object.
AdLoadState AdObject::loadState() const {
  std::lock_guard lock(network_->mutex_);
  return state_;
}

// The copy is made under the lock, so the caller's request stays whole even when a later load()
// replaces the stored one.
std::optional<AdRequest> AdObject::lastRequest() const {
  std::lock_guard lock(network_->mutex_);
  return lastRequest_;
}

void AdObject::load(const AdRequest& request) { network_->load(*this, request); }

BannerView::BannerView(std::shared_ptr<AdNetwork> network, std::string unitId, AdSize size, AdPosition position)
    : AdObject(std::move(network), AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {
  // The parameter hides the member function of the same name and has already been moved from, so
  // this-> is needed to reach the pointer now held by the base.
  this->network().registerBanner(this);
}

// This body runs before the base part is destroyed, so network_ is still held while the network
// drops the raw pointer that the constructor registered.
BannerView::~BannerView() { network().forgetBanner(this); }

void BannerView::show() { network().setBannerVisible(*this, true); }
void BannerView::hide() { network().setBannerVisible(*this, false); }
bool BannerView::isVisible() const { return network().bannerVisible(*this); }

InterstitialAd::InterstitialAd(std::shared_ptr<AdNetwork> network, std::string unitId)
    : AdObject(std::move(network), AdFormat::Interstitial, std::move(unitId)) {}

void InterstitialAd::show() { network().showInterstitial(*this); }

RewardedAd::RewardedAd(std::shared_ptr<AdNetwork> network, std::string unitId)
    : AdObject(std::move(network), AdFormat::Rewarded, std::move(unitId)) {}

void RewardedAd::show() { network().showRewarded(*this); }

}  // namespace sdk
