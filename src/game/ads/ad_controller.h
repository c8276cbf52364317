#pragma once
// AdController: the single, long-lived owner of every advertisement. It
// initialises the ad network, keeps one banner, one interstitial and two
// rewarded ads (the revive ad and the shop ad) loaded, reloads each after it
// was shown or after a failed load (10, 20, then every 30 seconds), applies
// the frequency rules of the interstitial and reports failed loads and banner
// use to analytics. The battle and the menus only call its operations.
//
// Threads: the ad network fires its events on its own thread. Every handler
// here only hands its work to the main thread, where the logging, counting
// and re-requests run (in the frame the event arrived), so no field is ever
// shared with the network's thread. Handlers attached by callers (the
// add...On... operations) run on the main thread too, in the order of the
// events, as long as they are still attached when their turn comes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/component.h"
#include "engine/date_time.h"
#include "engine/task.h"
#include "sdk/ads/ad_request.h"
#include "sdk/ads/ad_types.h"

namespace sdk {
class AdNetwork;
class BannerView;
class InterstitialAd;
class RewardedAd;
}  // namespace sdk

namespace velkan {

class AdAnalytics;

class AdController : public engine::Component {
 public:
  // The owner key identifies a caller's handler for removal.
  using HandlerOwner = const void*;
  using RewardHandler = std::function<void(const sdk::Reward&)>;
  using ClosedHandler = std::function<void()>;

  // Result codes of TryShowInterstitial.
  static constexpr std::int32_t INTER_SHOWN = 1;
  static constexpr std::int32_t INTER_NOT_LOADED = 2;
  static constexpr std::int32_t INTER_TOO_SOON = 3;
  static constexpr std::int32_t INTER_RM_AD = 99;

  static AdController* instance;

  // Reads the settings below from the App's settings, one key per field:
  // "ads.appId", "ads.androidBanner", "ads.androidInterstitial",
  // "ads.androidRewardAd", "ads.androidShopRewardAd",
  // "ads.interstitialInterval", "ads.rewardedInterval". The scene may still
  // change them before the first frame.
  AdController();
  ~AdController() override;

  // --- settings ---
  std::string appId;
  std::string androidBanner;
  std::string androidInterstitial;
  std::string androidRewardAd;
  std::string androidShopRewardAd;
  // Ids for the other phone platform; this build does not use them.
  std::string iOSBanner;
  std::string iOSInterstitial;
  std::string iOSRewardAd;
  std::string iOSShopRewardAd;
  std::int32_t interstitialInterval = 0;  // seconds between two interstitials
  std::int32_t rewardedInterval = 0;      // seconds from a rewarded ad to an interstitial

  // --- state ---
  std::shared_ptr<sdk::BannerView> bannerView;
  std::shared_ptr<sdk::InterstitialAd> normalInterstitial;
  std::shared_ptr<sdk::InterstitialAd> videoInterstitial;
  std::shared_ptr<sdk::RewardedAd> rewardedAd;
  std::shared_ptr<sdk::RewardedAd> shopRewardedAd;
  std::int32_t bannerFailLoadNum = 0;
  std::int32_t interstitialFailLoadNum = 0;
  std::int32_t rewardedAdFailLoadNum = 0;
  std::int32_t shopRewardedAdFailLoadNum = 0;
  engine::DateTime lastInterstitialTime;  // device clock
  engine::DateTime lastRewardedShowTime;  // device clock

  // --- operations ---
  void ShowBanner();
  void HideBanner();
  // 99 remove-ads, 3 too soon, 2 not loaded, 1 shown (or could be shown).
  std::int32_t TryShowInterstitial(bool onlyCheck);
  bool ShowInterstitial(bool video, bool onlyCheck);
  void ShowInterstitial(const std::shared_ptr<sdk::InterstitialAd>& ad);
  void RequestInterstitial(bool video, bool showAfterLoaded);
  void RequestRewardedAd();
  void RequestShopRewardedAd();
  std::shared_ptr<sdk::RewardedAd> getRewardedAd() const { return rewardedAd; }
  std::shared_ptr<sdk::RewardedAd> getShopRewardedAd() const { return shopRewardedAd; }
  bool isRewardedAdLoaded() const;
  bool isShopRewardedAdLoaded() const;
  bool ShowRewardedAd();
  bool ShowShopRewardedAd();

  // Attach to / detach from the current ad object's event; the object is
  // replaced after every close, so attach again before each show.
  void addRewardedAdOnUserEarnedReward(HandlerOwner owner, RewardHandler handler);
  void removeRewardedAdOnUserEarnedReward(HandlerOwner owner);
  void addRewardedAdOnAdClosed(HandlerOwner owner, ClosedHandler handler);
  void removeRewardedAdOnAdClosed(HandlerOwner owner);
  void addShopRewardedAdOnUserEarnedReward(HandlerOwner owner, RewardHandler handler);
  void removeShopRewardedAdOnUserEarnedReward(HandlerOwner owner);
  void addShopRewardedAdOnAdClosed(HandlerOwner owner, ClosedHandler handler);
  void removeShopRewardedAdOnAdClosed(HandlerOwner owner);

  // Every load's request: keyword "game", not child-directed, "color_bg".
  static sdk::AdRequest CreateRequest();

  // Where the reports go (the game's analytics by default); not owned.
  void setAnalytics(AdAnalytics* analytics) { analytics_ = analytics; }

  // Read-outs of the private state, for the front-end and tests.
  bool isRewardedAdRequesting() const { return _isRewardedAdRequesting; }
  bool isBannerViewLoaded() const { return _isBannerViewLoaded; }
  std::int32_t cntMs() const { return _cntMs; }
  std::int32_t toRequestRewardedAdTime() const { return _toRequestRewardedAdTime; }

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void RequestBanner();
  engine::Task RequestBannerLater(std::int32_t seconds);
  engine::Task RequestInterstitialLater(std::int32_t seconds);
  engine::Task RequestShopRewardedAdLater(std::int32_t seconds);
  // Counts a failed load and reports the first; returns the retry delay.
  std::int32_t failedToLoad(const char* name, std::int32_t& failLoadNum);
  bool removeAds() const;
  AdAnalytics& analytics() const;
  void detachAll();

  // Banner handlers.
  void HandleBannerLoaded();
  void HandleBannerFailedToLoad(const std::string& message);
  // Interstitial handlers.
  void HandleInterstitialLoaded(const std::shared_ptr<sdk::InterstitialAd>& ad, bool showAfterLoaded);
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialClosed();
  // Revive-ad handlers.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdClosed();
  // Shop-ad handlers.
  void HandleShopRewardedAdFailedToLoad(const std::string& message);
  void HandleShopRewardedAdOpening();
  void HandleShopRewardedAdClosed();

  // A handler for an ad event that posts `work` to the main thread, where it
  // runs while this controller is alive.
  template <class... Args>
  std::function<void(Args...)> onMainThread(
      std::type_identity_t<std::function<void(AdController&, const Args&...)>> work);

  std::shared_ptr<sdk::AdNetwork> network_;
  AdAnalytics* analytics_ = nullptr;
  bool _isRewardedAdRequesting = false;
  bool _isBannerViewLoaded = false;
  std::int32_t _cntMs = 0;
  std::int32_t _lastCheckMs = 0;
  std::int32_t _toRequestRewardedAdTime = 0;
};

}  // namespace velkan
