/*
 * Loads ads through the ad network, keeps the current one of each kind ready, and shows them when
 * the game asks. start() makes the first requests; after that the ads' own events drive the cycle,
 * a failed load leading to a delayed retry and a closed full-screen ad to a fresh request. Those
 * events are posted to the main thread's queue, so the controller's state changes only there.
 * Interstitials are also held back by time since the last interstitial and the last rewarded ad.
 * Callers can attach their own handlers to the current rewarded ads, and these take the same
 * queue.
 */
#include "game/ads/ad_controller.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/app.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/singletons.h"
#include "engine/time.h"
#include "game/ads/ad_analytics.h"
#include "game/config/setting_keys.h"
#include "game/data/data_player.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_network_service.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"

namespace velkan {

AdController* AdController::instance = nullptr;

namespace {

using engine::Log;

constexpr std::int32_t kRetryStepSeconds = 10;
constexpr std::int32_t kRetryMaxSeconds = 30;
constexpr std::int32_t kCheckEveryMs = 1000;

// Runs `handler` on the main thread with the event's arguments, provided the
// owner is still attached to `event` of `ad` by then. The ad object is kept
// alive until that turn (the controller may already have replaced it).
template <class Ad, class Event, class... Args>
std::function<void(const Args&...)> relayed(engine::MainThreadQueue& queue, const std::shared_ptr<Ad>& ad,
                                            Event Ad::*event, AdController::HandlerOwner owner,
                                            std::type_identity_t<std::function<void(const Args&...)>> handler) {
  // The returned function is stored in the ad's own event, so a shared_ptr here would make the ad
  // keep itself alive.
  std::weak_ptr<Ad> weakAd = ad;
  return [&queue, weakAd, event, owner, handler](const Args&... args) {
    // Taking the shared_ptr as the event fires matters for closing: the controller's own closed
    // handler resets its pointer on the queue, and a caller's handler may get its turn after that.
    std::shared_ptr<Ad> held = weakAd.lock();
    if (!held) return;
    queue.post([held, event, owner, handler, args...] {
      // Checked at the handler's turn, not when the event fires, so an owner that removes itself
      // in between is not called.
      if (((*held).*event).contains(owner)) handler(args...);
    });
  };
}

}  // namespace

// Wraps `work` for use as an ad event handler: the event copies its arguments into a queued call,
// which gets the controller as its first parameter. The handle is resolved at that turn, so an
// event that outlives the controller is dropped. The type_identity_t keeps `work` out of template
// deduction, which lets a plain lambda be passed while Args is spelled out at the call.
template <class... Args>
std::function<void(Args...)> AdController::onMainThread(
    std::type_identity_t<std::function<void(AdController&, const Args&...)>> work) {
  engine::MainThreadQueue* queue = &app().queue();
  engine::Handle<AdController> self(this);
  return [queue, self, work](Args... args) {
    queue->post([self, work, args...] {
      if (AdController* controller = self.get()) work(*controller, args...);
    });
  };
}

// Reads the ad ids and intervals once, so a later change of the settings does not reach a
// controller that already exists.
AdController::AdController() {
  const engine::AppSettings& settings = engine::App::current().settings();
  // Defaults and units: the settings' rows (SettingKeys).
  appId = SettingKeys::text(settings, "ads.appId");
  androidBanner = SettingKeys::text(settings, "ads.androidBanner");
  androidInterstitial = SettingKeys::text(settings, "ads.androidInterstitial");
  androidRewardAd = SettingKeys::text(settings, "ads.androidRewardAd");
  androidShopRewardAd = SettingKeys::text(settings, "ads.androidShopRewardAd");
  interstitialInterval = static_cast<std::int32_t>(SettingKeys::integer(settings, "ads.interstitialInterval"));
  rewardedInterval = static_cast<std::int32_t>(SettingKeys::integer(settings, "ads.rewardedInterval"));
}

AdController::~AdController() { Log::info("AdController destructor"); }

void AdController::awake() {
  // A controller that fails to claim the instance stays idle: start(), update() and onDestroy()
  // each make the same check.
  if (!engine::claimInstance(this, instance)) return;
  const engine::DateTime now = engine::Time::localNow();
  // Both times start at now, so the first interstitial has to wait out the full intervals from
  // launch, as if ads had just been shown.
  lastInterstitialTime = now;
  lastRewardedShowTime = now;
  rewardedAdFailLoadNum = 0;
  shopRewardedAdFailLoadNum = 0;
}

void AdController::start() {
  if (instance != this) return;
  Log::info("AdController.Start");
  // Must come before the requests, which all create their ads through network_.
  network_ = sdk::AdNetworkService::currentShared();
  network_->initialize(appId);
  RequestBanner();
  RequestInterstitial(false, false);
  RequestRewardedAd();
  RequestShopRewardedAd();
}

// Keeps a millisecond count of frame time and, about once a second, looks whether a retry of the
// revive ad is due. A _toRequestRewardedAdTime of 0 means that none is waiting;
// RequestRewardedAd() sets it back to 0 when it starts a load.
void AdController::update() {
  if (instance != this) return;
  _cntMs += static_cast<std::int32_t>(engine::Time::deltaTime() * 1000.0);
  if (_cntMs > _lastCheckMs + kCheckEveryMs) {
    if (_toRequestRewardedAdTime > 0 && _cntMs >= _toRequestRewardedAdTime) RequestRewardedAd();
    _lastCheckMs = _cntMs;
  }
}

void AdController::onDestroy() {
  if (instance == this) detachAll();
}

// Removes what the controller registered under its own address from the ads it holds now. Handlers
// that callers added under their own owner stay attached, and onUserEarnedReward is left out
// because the controller itself never listens to it. An event added in one of the request methods
// needs its removal here as well.
void AdController::detachAll() {
  const void* key = this;
  if (bannerView) {
    bannerView->onAdLoaded.remove(key);
    bannerView->onAdFailedToLoad.remove(key);
    bannerView->onAdOpening.remove(key);
    bannerView->onAdClosed.remove(key);
    bannerView->onAdLeavingApplication.remove(key);
  }
  for (const auto& ad : {normalInterstitial, videoInterstitial}) {
    if (!ad) continue;
    ad->onAdLoaded.remove(key);
    ad->onAdFailedToLoad.remove(key);
    ad->onAdOpening.remove(key);
    ad->onAdClosed.remove(key);
    ad->onAdLeavingApplication.remove(key);
  }
  for (const auto& ad : {rewardedAd, shopRewardedAd}) {
    if (!ad) continue;
    ad->onAdLoaded.remove(key);
    ad->onAdFailedToLoad.remove(key);
    ad->onAdOpening.remove(key);
    ad->onAdFailedToShow.remove(key);
    ad->onAdClosed.remove(key);
  }
}

// Every load in this controller, whatever the kind of ad, uses this same request.
sdk::AdRequest AdController::CreateRequest() {
  return sdk::AdRequest::Builder()
      .addKeyword("game")
      .tagForChildDirectedTreatment(false)
      .addExtra("color_bg", "9B30FF")
      .build();
}

bool AdController::removeAds() const { return DataPlayer::getInstance().IsRmAd(); }

// Falls back to the game's own analytics when no other object has been set.
AdAnalytics& AdController::analytics() const { return analytics_ ? *analytics_ : gameAdAnalytics(); }

// Counts one more failure and returns the seconds to wait before the retry: 10, 20, then 30 for
// the third and all later ones. Only the first failure of a counter is reported. The loaded
// handlers do not touch the counters, so a failure after a success carries on from the earlier
// delay.
std::int32_t AdController::failedToLoad(const char* name, std::int32_t& failLoadNum) {
  const std::int32_t before = failLoadNum;
  failLoadNum = before + 1;
  if (before == 0) analytics().adFailToLoad(name, 1);
  return std::min(kRetryStepSeconds * (before + 1), kRetryMaxSeconds);
}

// --- banner ---

void AdController::RequestBanner() {
  Log::info("AdController.RequestBanner");
  bannerView = network_->createBannerView(androidBanner, sdk::AdSize::Banner, sdk::AdPosition::Bottom);
  const void* key = this;
  // The handlers are attached before load() so that no result can arrive unheard.
  bannerView->onAdLoaded.add(key, onMainThread<>([](AdController& c) { c.HandleBannerLoaded(); }));
  bannerView->onAdFailedToLoad.add(key, onMainThread<std::string>([](AdController& c, const std::string& message) {
                                     c.HandleBannerFailedToLoad(message);
                                   }));
  bannerView->onAdOpening.add(key,
                              onMainThread<>([](AdController&) { Log::info("HandleBannerOpened event received"); }));
  bannerView->onAdClosed.add(key,
                             onMainThread<>([](AdController&) { Log::info("HandleBannerClosed event received"); }));
  bannerView->onAdLeavingApplication.add(
      key, onMainThread<>([](AdController&) { Log::info("HandleBannerLeftApplication event received"); }));
  bannerView->load(CreateRequest());
  // Visible only after ShowBanner().
  bannerView->hide();
}

void AdController::HandleBannerLoaded() {
  // Read by ShowBanner() to choose between reporting "show" and "cant".
  _isBannerViewLoaded = true;
  Log::info("HandleBannerLoaded event received.");
}

void AdController::HandleBannerFailedToLoad(const std::string& message) {
  Log::info("HandleBannerFailedToLoad event received with message: " + message);
  startTask(RequestBannerLater(failedToLoad("banner", bannerFailLoadNum)));
}

engine::Task AdController::RequestBannerLater(std::int32_t seconds) {
  Log::info("RequestBannerLater after " + std::to_string(seconds) + " seconds");
  // The wait is scaled by the time scale read on this line: 10 seconds at a scale of 0.5 passes 5
  // to waitSeconds. A change of scale after that does not alter the figure.
  co_await engine::waitSeconds(seconds * engine::Time::timeScale());
  RequestBanner();
}

// The report goes out in every case, with the name telling which branch was taken. show() is
// called even when no load has been seen yet; "cant" only records that.
void AdController::ShowBanner() {
  std::string name;
  if (removeAds()) {
    name = "rm";
  } else if (!bannerView) {
    name = "err";
  } else {
    bannerView->show();
    name = _isBannerViewLoaded ? "show" : "cant";
  }
  analytics().bannerAd(name);
}

void AdController::HideBanner() {
  if (bannerView) bannerView->hide();
}

// --- interstitials ---

void AdController::RequestInterstitial(bool video, bool showAfterLoaded) {
  Log::info("AdController.RequestInterstitial");
  std::shared_ptr<sdk::InterstitialAd> ad = network_->createInterstitial(androidInterstitial);
  const void* key = this;
  // Captured weakly because the handler lives inside the ad's own event. If the ad is gone by the
  // handler's turn, lock() gives null and nothing is shown.
  std::weak_ptr<sdk::InterstitialAd> weakAd = ad;
  ad->onAdLoaded.add(key, onMainThread<>([weakAd, showAfterLoaded](AdController& c) {
                       c.HandleInterstitialLoaded(weakAd.lock(), showAfterLoaded);
                     }));
  ad->onAdFailedToLoad.add(key, onMainThread<std::string>([](AdController& c, const std::string& message) {
                             c.HandleInterstitialFailedToLoad(message);
                           }));
  ad->onAdOpening.add(key, onMainThread<>([](AdController&) { Log::info("HandleInterstitialOpened event received"); }));
  ad->onAdClosed.add(key, onMainThread<>([](AdController& c) { c.HandleInterstitialClosed(); }));
  ad->onAdLeavingApplication.add(
      key, onMainThread<>([](AdController&) { Log::info("HandleInterstitialLeftApplication event received"); }));
  // The ad goes into its slot only after load() has been called; the handlers go through the queue
  // and do not depend on the slot being set first.
  ad->load(CreateRequest());
  (video ? videoInterstitial : normalInterstitial) = ad;
}

void AdController::HandleInterstitialLoaded(const std::shared_ptr<sdk::InterstitialAd>& ad, bool showAfterLoaded) {
  if (showAfterLoaded) ShowInterstitial(ad);
  Log::info("HandleInterstitialLoaded event received.");
}

void AdController::HandleInterstitialFailedToLoad(const std::string& message) {
  Log::info("HandleInterstitialFailedToLoad event received with message: " + message);
  startTask(RequestInterstitialLater(failedToLoad("interstitial", interstitialFailLoadNum)));
}

// A closed interstitial is spent, so the normal slot is filled again at once, without showing the
// new ad when it loads.
void AdController::HandleInterstitialClosed() {
  Log::info("HandleInterstitialClosed event received");
  RequestInterstitial(false, false);
}

engine::Task AdController::RequestInterstitialLater(std::int32_t seconds) {
  Log::info("RequestInterstitialLater after " + std::to_string(seconds) + " seconds");
  co_await engine::waitSeconds(seconds * engine::Time::timeScale());
  RequestInterstitial(false, false);
}

// Returns whether the chosen slot holds a loaded ad, and shows it unless onlyCheck is set. A mere
// check leaves lastInterstitialTime alone, so asking does not restart the interval.
bool AdController::ShowInterstitial(bool video, bool onlyCheck) {
  const std::shared_ptr<sdk::InterstitialAd>& ad = video ? videoInterstitial : normalInterstitial;
  Log::info(onlyCheck ? "ShowInterstitial onlyCheck" : "ShowInterstitial");
  if (!ad || !ad->isLoaded()) return false;
  if (!onlyCheck) {
    ad->show();
    lastInterstitialTime = engine::Time::localNow();
    Log::info("ShowInterstitial");
  }
  Log::info("ShowInterstitial ret true");
  return true;
}

// Used by the show-after-load path: it takes the very ad that loaded, ignores a null or unloaded
// one, and skips the interval checks of TryShowInterstitial().
void AdController::ShowInterstitial(const std::shared_ptr<sdk::InterstitialAd>& ad) {
  if (ad && ad->isLoaded()) ad->show();
}

// Tests the reasons against showing in a fixed order, so the result names the first that applies:
// ads removed, too soon, not loaded. With onlyCheck the answer is the same but nothing is shown.
std::int32_t AdController::TryShowInterstitial(bool onlyCheck) {
  if (removeAds()) return INTER_RM_AD;
  const engine::DateTime now = engine::Time::localNow();
  // Both intervals are in seconds and both must have passed. With an interstitialInterval of 60,
  // 59 seconds is too soon and exactly 60 gets through.
  if (now.secondsSince(lastInterstitialTime) < interstitialInterval) return INTER_TOO_SOON;
  if (now.secondsSince(lastRewardedShowTime) < rewardedInterval) return INTER_TOO_SOON;
  return ShowInterstitial(false, onlyCheck) ? INTER_SHOWN : INTER_NOT_LOADED;
}

// --- the revive rewarded ad ---

void AdController::RequestRewardedAd() {
  const bool loaded = isRewardedAdLoaded();
  Log::info(std::string("AdController.RequestRewardedAd ") + (loaded ? "exists " : "") +
            (_isRewardedAdRequesting ? " requesting" : ""));
  // Keeps a loaded ad or a load in progress from being replaced, so the frame loop, start() and
  // the closed handler can all call this freely.
  if (loaded || _isRewardedAdRequesting) return;
  _toRequestRewardedAdTime = 0;
  // Stays set until the loaded or failed handler clears it; while it is set, each further request
  // returns early.
  _isRewardedAdRequesting = true;
  rewardedAd = network_->createRewardedAd(androidRewardAd);
  const void* key = this;
  rewardedAd->onAdLoaded.add(key, onMainThread<>([](AdController& c) { c.HandleRewardedAdLoaded(); }));
  rewardedAd->onAdFailedToLoad.add(key, onMainThread<std::string>([](AdController& c, const std::string& message) {
                                     c.HandleRewardedAdFailedToLoad(message);
                                   }));
  rewardedAd->onAdOpening.add(key, onMainThread<>([](AdController& c) { c.HandleRewardedAdOpening(); }));
  rewardedAd->onAdFailedToShow.add(key, onMainThread<std::string>([](AdController&, const std::string& message) {
                                     Log::info("HandleRewardedAdFailedToShow event received with message: " + message);
                                   }));
  rewardedAd->onAdClosed.add(key, onMainThread<>([](AdController& c) { c.HandleRewardedAdClosed(); }));
  rewardedAd->load(CreateRequest());
}

void AdController::HandleRewardedAdLoaded() {
  Log::info("HandleRewardedAdLoaded event received");
  _isRewardedAdRequesting = false;
}

void AdController::HandleRewardedAdFailedToLoad(const std::string& message) {
  Log::info("HandleRewardedAdFailedToLoad event received with message: " + message);
  // Has to be cleared here, or the retry scheduled below would be turned away as already
  // requesting.
  _isRewardedAdRequesting = false;
  const std::int32_t delay = failedToLoad("reward", rewardedAdFailLoadNum);
  // Picked up by the once-a-second check of the frame loop.
  _toRequestRewardedAdTime = _cntMs + delay * 1000;
  Log::info("_toRequestRewardedAdTime: " + std::to_string(_toRequestRewardedAdTime));
}

// Stamps the time at opening, not when show() is called, so an ad that fails to show does not hold
// back interstitials.
void AdController::HandleRewardedAdOpening() {
  Log::info("HandleRewardedAdOpening event received");
  lastRewardedShowTime = engine::Time::localNow();
}

void AdController::HandleRewardedAdClosed() {
  Log::info("HandleRewardedAdClosed event received");
  // Dropped before the new request so that isRewardedAdLoaded() is false and the guard there
  // cannot mistake the used ad for a ready one.
  rewardedAd.reset();
  RequestRewardedAd();
}

bool AdController::isRewardedAdLoaded() const { return rewardedAd && rewardedAd->isLoaded(); }

// True means that show() was called on a loaded ad. A failure to show comes later through
// onAdFailedToShow, which is only logged, and a reward through the handlers that callers attach.
bool AdController::ShowRewardedAd() {
  if (!isRewardedAdLoaded()) {
    Log::info("ShowRewardedAd not loaded");
    return false;
  }
  rewardedAd->show();
  return true;
}

// --- the shop rewarded ad ---

void AdController::RequestShopRewardedAd() {
  Log::info("AdController.RequestShopRewardedAd");
  shopRewardedAd = network_->createRewardedAd(androidShopRewardAd);
  const void* key = this;
  shopRewardedAd->onAdLoaded.add(
      key, onMainThread<>([](AdController&) { Log::info("HandleShopRewardedAdLoaded event received"); }));
  shopRewardedAd->onAdFailedToLoad.add(key, onMainThread<std::string>([](AdController& c, const std::string& message) {
                                         c.HandleShopRewardedAdFailedToLoad(message);
                                       }));
  shopRewardedAd->onAdOpening.add(key, onMainThread<>([](AdController& c) { c.HandleShopRewardedAdOpening(); }));
  shopRewardedAd->onAdFailedToShow.add(
      key, onMainThread<std::string>([](AdController&, const std::string& message) {
        Log::info("HandleShopRewardedAdFailedToShow event received with message: " + message);
      }));
  shopRewardedAd->onAdClosed.add(key, onMainThread<>([](AdController& c) { c.HandleShopRewardedAdClosed(); }));
  shopRewardedAd->load(CreateRequest());
}

void AdController::HandleShopRewardedAdFailedToLoad(const std::string& message) {
  Log::info("HandleShopRewardedAdFailedToLoad event received with message: " + message);
  startTask(RequestShopRewardedAdLater(failedToLoad("reward_shop", shopRewardedAdFailLoadNum)));
}

void AdController::HandleShopRewardedAdOpening() {
  Log::info("HandleShopRewardedAdOpening event received");
  // Shares its time with the revive ad, so either kind of rewarded ad holds back interstitials for
  // rewardedInterval seconds.
  lastRewardedShowTime = engine::Time::localNow();
}

void AdController::HandleShopRewardedAdClosed() {
  Log::info("HandleShopRewardedAdClosed event received");
  shopRewardedAd.reset();
  RequestShopRewardedAd();
}

engine::Task AdController::RequestShopRewardedAdLater(std::int32_t seconds) {
  Log::info("RequestShopRewardedAdLater after " + std::to_string(seconds) + " seconds");
  co_await engine::waitSeconds(seconds * engine::Time::timeScale());
  RequestShopRewardedAd();
}

bool AdController::isShopRewardedAdLoaded() const { return shopRewardedAd && shopRewardedAd->isLoaded(); }

// Works like ShowRewardedAd() on the shop's ad: false leaves everything as it was, and no new load
// is started from here.
bool AdController::ShowShopRewardedAd() {
  if (!isShopRewardedAdLoaded()) {
    Log::info("ShowShopRewardedAd not loaded");
    return false;
  }
  shopRewardedAd->show();
  return true;
}

// --- callers' handlers on the current rewarded ads ---

void AdController::addRewardedAdOnUserEarnedReward(HandlerOwner owner, RewardHandler handler) {
  Log::info("addRewardedAdOnUserEarnedReward");
  if (!rewardedAd) return;
  rewardedAd->onUserEarnedReward.add(
      owner, relayed<sdk::RewardedAd, sdk::AdEvent<sdk::Reward>, sdk::Reward>(
                 app().queue(), rewardedAd, &sdk::RewardedAd::onUserEarnedReward, owner, std::move(handler)));
}

// Looks only at the current ad; a handler left on an ad that has since been replaced is not
// reached.
void AdController::removeRewardedAdOnUserEarnedReward(HandlerOwner owner) {
  Log::info("removeRewardedAdOnUserEarnedReward");
  if (rewardedAd) rewardedAd->onUserEarnedReward.remove(owner);
}

// The controller's own closed handler was attached when the ad was created and may already have
// requested the next ad when this one runs, so the handler should not expect rewardedAd to be the
// ad that closed.
void AdController::addRewardedAdOnAdClosed(HandlerOwner owner, ClosedHandler handler) {
  Log::info("addRewardedAdOnAdClosed");
  if (!rewardedAd) return;
  rewardedAd->onAdClosed.add(
      owner, relayed<sdk::RewardedAd, sdk::AdEvent<>>(app().queue(), rewardedAd, &sdk::RewardedAd::onAdClosed, owner,
                                                      std::function<void()>(std::move(handler))));
}

void AdController::removeRewardedAdOnAdClosed(HandlerOwner owner) {
  Log::info("removeRewardedAdOnAdClosed");
  if (rewardedAd) rewardedAd->onAdClosed.remove(owner);
}

void AdController::addShopRewardedAdOnUserEarnedReward(HandlerOwner owner, RewardHandler handler) {
  Log::info("addShopRewardedAdOnUserEarnedReward");
  if (!shopRewardedAd) return;
  shopRewardedAd->onUserEarnedReward.add(
      owner, relayed<sdk::RewardedAd, sdk::AdEvent<sdk::Reward>, sdk::Reward>(
                 app().queue(), shopRewardedAd, &sdk::RewardedAd::onUserEarnedReward, owner, std::move(handler)));
}

void AdController::removeShopRewardedAdOnUserEarnedReward(HandlerOwner owner) {
  Log::info("removeShopRewardedAdOnUserEarnedReward");
  if (shopRewardedAd) shopRewardedAd->onUserEarnedReward.remove(owner);
}

// The same relay as for the revive ad: the closed shop ad is kept alive for the handler's turn
// even though HandleShopRewardedAdClosed() resets the controller's pointer.
void AdController::addShopRewardedAdOnAdClosed(HandlerOwner owner, ClosedHandler handler) {
  Log::info("addShopRewardedAdOnAdClosed");
  if (!shopRewardedAd) return;
  shopRewardedAd->onAdClosed.add(
      owner, relayed<sdk::RewardedAd, sdk::AdEvent<>>(app().queue(), shopRewardedAd, &sdk::RewardedAd::onAdClosed,
                                                      owner, std::function<void()>(std::move(handler))));
}

void AdController::removeShopRewardedAdOnAdClosed(HandlerOwner owner) {
  Log::info("removeShopRewardedAdOnAdClosed");
  if (shopRewardedAd) shopRewardedAd->onAdClosed.remove(owner);
}

}  // namespace velkan
