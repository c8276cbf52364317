// The ad controller's shows: the banner with its analytics name, the direct
// and the frequency-checked interstitial, the rewarded ads with callers'
// handlers, and where the network's events and their work run.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ad_controller_fixture.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"

namespace ads_test {
namespace {

using velkan::AdController;

// Three calls give three names: err with no banner object, cant with a banner that is still
// loading, show with a loaded one. The banner appearing by itself after the load adds no event.
TEST_F(AdControllerTest, ShowBannerNamesWhatHappened) {
  makeApp({{"ads.latency_ms.velkan-banner", "1000"}});
  AdController& controller = addController();
  controller.ShowBanner();  // before the first frame: no banner yet
  step(1);
  controller.ShowBanner();  // requested, not loaded yet
  // isVisible() holds the wish to show, while visibleBanners() lists what is on screen, so the two
  // differ until the load ends.
  EXPECT_TRUE(controller.bannerView->isVisible());
  EXPECT_TRUE(network().visibleBanners().empty());
  stepSeconds(1);
  EXPECT_EQ(network().visibleBanners().size(), 1u);  // shows once loaded
  controller.HideBanner();
  EXPECT_TRUE(network().visibleBanners().empty());
  controller.ShowBanner();
  EXPECT_EQ(network().visibleBanners().size(), 1u);
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"bannerAd err", "bannerAd cant", "bannerAd show"}));
}

TEST_F(AdControllerTest, RemoveAdsShowsNoBannerAndNoCheckedInterstitial) {
  AdController& controller = startController();
  step(2);
  setRemoveAds(true);
  // 1000 seconds is well past both intervals, so the refusal can only come from the flag and not
  // from the timing.
  controller.lastInterstitialTime = engine::Time::localNow().addSeconds(-1000);
  controller.lastRewardedShowTime = engine::Time::localNow().addSeconds(-1000);
  controller.ShowBanner();
  EXPECT_FALSE(controller.bannerView->isVisible());
  EXPECT_EQ(analytics.events, std::vector<std::string>{"bannerAd rm"});
  EXPECT_EQ(controller.TryShowInterstitial(true), AdController::INTER_RM_AD);
  EXPECT_EQ(controller.TryShowInterstitial(false), AdController::INTER_RM_AD);
  EXPECT_FALSE(network().overlay().has_value());
  // The pause path shows the interstitial whatever the flag says.
  EXPECT_TRUE(controller.ShowInterstitial(false, false));
  ASSERT_TRUE(network().overlay().has_value());
  EXPECT_EQ(network().overlay()->format, sdk::AdFormat::Interstitial);
}

// The rows place the limits at 180 seconds after an interstitial and 210 after a rewarded ad, and
// both have to hold. 200 and 100 fails on the second, 170 and 300 on the first, and 180 and 210 is
// allowed because the limits themselves count as long enough. The codes are 1 for allowed or
// shown, 2 for not loaded and 3 for too soon.
TEST_F(AdControllerTest, TryShowInterstitialAppliesBothIntervals) {
  struct Case {
    const char* name;
    double sinceInterstitial;
    double sinceRewarded;
    bool loaded;
    bool onlyCheck;
    std::int32_t code;
    bool shown;
  };
  const Case cases[] = {
      {"too soon after a rewarded ad", 200, 100, true, true, 3, false},
      {"too soon after an interstitial", 170, 300, true, false, 3, false},
      {"allowed, only checking", 200, 220, true, true, 1, false},
      {"allowed, not loaded", 200, 220, false, true, 2, false},
      {"allowed and shown", 200, 220, true, false, 1, true},
      {"at the intervals exactly", 180, 210, true, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stamped.clear();
    AdController& controller = startController({{"ads.fill_rate.velkan-interstitial", c.loaded ? "1" : "0"}});
    step(2);
    // The clock does not move between frames. That keeps the row with exactly 180 and 210 on the
    // limit, and lets the time of a show in this frame be compared with now for equality.
    const engine::DateTime now = engine::Time::localNow();
    controller.lastInterstitialTime = now.addSeconds(-c.sinceInterstitial);
    controller.lastRewardedShowTime = now.addSeconds(-c.sinceRewarded);
    const engine::DateTime before = controller.lastInterstitialTime;
    EXPECT_EQ(controller.TryShowInterstitial(c.onlyCheck), c.code);
    EXPECT_EQ(network().overlay().has_value(), c.shown);
    // Only a real show moves the time forward; a check or a refusal has to leave it, or asking
    // would itself push back the next interstitial.
    EXPECT_EQ(controller.lastInterstitialTime, c.shown ? now : before);
    if (c.code == 1 && c.onlyCheck) {
      EXPECT_EQ(countStamped("ShowInterstitial"), 0u);
    }
    app.reset();
  }
}

// At 200 seconds the 180 of the interstitial limit are over but the 210 of the rewarded one are
// not, so the start counts like a rewarded ad just shown. At 211 both are over.
TEST_F(AdControllerTest, NoCheckedInterstitialRightAfterStart) {
  AdController& controller = startController();
  stepSeconds(200);
  EXPECT_EQ(controller.TryShowInterstitial(true), AdController::INTER_TOO_SOON);
  stepSeconds(11);
  EXPECT_EQ(controller.TryShowInterstitial(true), AdController::INTER_SHOWN);
}

// The first argument picks the video ad and the second asks only for a check. A check answers true
// for a loaded ad without putting it on screen.
TEST_F(AdControllerTest, DirectInterstitialShowLogsAndRecordsItsTime) {
  AdController& controller = startController();
  EXPECT_FALSE(controller.ShowInterstitial(false, true));  // not loaded yet
  step(2);
  stamped.clear();
  EXPECT_TRUE(controller.ShowInterstitial(false, true));
  EXPECT_FALSE(network().overlay().has_value());
  step(1);
  EXPECT_EQ(texts(), (std::vector<std::string>{"ShowInterstitial onlyCheck", "ShowInterstitial ret true"}));
  stamped.clear();
  // The missing video ad is not replaced by the normal one, although that is loaded.
  EXPECT_FALSE(controller.ShowInterstitial(true, false));  // no video interstitial
  EXPECT_TRUE(controller.ShowInterstitial(false, false));
  // The time is set inside the call, before the network's opened event is handled in the next
  // frame.
  EXPECT_EQ(controller.lastInterstitialTime, engine::Time::localNow());
  step(1);
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"ShowInterstitial", "ShowInterstitial", "ShowInterstitial",
                                      "ShowInterstitial ret true", "HandleInterstitialOpened event received"}));
}

TEST_F(AdControllerTest, ClosedInterstitialIsReplacedByANewNormalOne) {
  AdController& controller = startController({{"ads.interstitial_seconds", "5"}});
  step(2);
  auto shown = controller.normalInterstitial;
  ASSERT_TRUE(controller.ShowInterstitial(false, false));
  stepSeconds(5);
  ASSERT_TRUE(network().close());
  step(1);
  // Handling the closed event makes the new request in the same frame; with 100 ms of load time
  // the ad is ready after one more frame of 125 ms.
  EXPECT_EQ(countStamped("HandleInterstitialClosed event received"), 1u);
  EXPECT_EQ(countStamped("AdController.RequestInterstitial"), 2u);
  EXPECT_NE(controller.normalInterstitial, shown);
  step(1);
  EXPECT_TRUE(controller.normalInterstitial->isLoaded());
}

// The second argument asks for a show at load time, so nothing is on screen until the load has
// ended. The video ad has its own slot, and showing it leaves the normal one loaded for later.
TEST_F(AdControllerTest, VideoInterstitialShownAsSoonAsItLoads) {
  AdController& controller = startController();
  step(2);
  controller.RequestInterstitial(true, true);
  EXPECT_NE(controller.videoInterstitial, controller.normalInterstitial);
  EXPECT_FALSE(network().overlay().has_value());
  step(2);
  ASSERT_TRUE(network().overlay().has_value());
  EXPECT_EQ(controller.videoInterstitial->loadState(), sdk::AdLoadState::Showing);
  EXPECT_TRUE(controller.normalInterstitial->isLoaded());
}

TEST_F(AdControllerTest, ShowRewardedAdsOnlyWhenLoaded) {
  makeApp({{"ads.latency_ms", "1000"}});
  AdController& controller = addController();
  step(1);
  EXPECT_FALSE(controller.ShowRewardedAd());
  EXPECT_FALSE(controller.ShowShopRewardedAd());
  EXPECT_TRUE(log.contains("ShowRewardedAd not loaded"));
  EXPECT_TRUE(log.contains("ShowShopRewardedAd not loaded"));
  stepSeconds(1);
  EXPECT_TRUE(controller.ShowShopRewardedAd());
  step(1);
  EXPECT_EQ(countStamped("HandleShopRewardedAdOpening event received"), 1u);
  // A rewarded ad that opened holds back the checked interstitial.
  EXPECT_EQ(controller.lastRewardedShowTime, engine::Time::localNow());
  // The revive ad is loaded, but the shop ad is up: the network says why.
  EXPECT_TRUE(controller.ShowRewardedAd());
  step(1);
  EXPECT_EQ(countStamped("HandleRewardedAdFailedToShow event received with message: Another ad is showing"), 1u);
}

// The revive flow of the battle: attach the handlers, show, watch or not,
// close; the handlers run on the main thread in the events' order and the
// controller moves on to a fresh revive ad.
TEST_F(AdControllerTest, ReviveFlowHandlersRunOnTheMainThreadOncePerShow) {
  struct Case {
    const char* name;
    double watchSeconds;
    std::vector<std::string> calls;
  };
  // The ad needs 15 seconds: 16 earn the reward, which comes before closed, and 3 give closed
  // alone.
  const Case cases[] = {
      {"watched to the end", 16, {"reward", "closed"}},
      {"closed early", 3, {"closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stamped.clear();
    AdController& controller = startController({{"ads.rewarded_seconds", "15"}});
    step(2);
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    int owner = 0;
    auto shown = controller.getRewardedAd();
    ASSERT_TRUE(shown && shown->isLoaded());
    controller.addRewardedAdOnUserEarnedReward(&owner, [&](const sdk::Reward&) {
      calls.push_back("reward");
      threads.push_back(std::this_thread::get_id());
    });
    controller.addRewardedAdOnAdClosed(&owner, [&] {
      calls.push_back("closed");
      threads.push_back(std::this_thread::get_id());
    });
    EXPECT_TRUE(log.contains("addRewardedAdOnUserEarnedReward"));
    EXPECT_TRUE(log.contains("addRewardedAdOnAdClosed"));
    ASSERT_TRUE(controller.ShowRewardedAd());
    stepSeconds(c.watchSeconds);
    ASSERT_TRUE(network().close());
    step(1);
    EXPECT_EQ(calls, c.calls);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(countStamped("HandleRewardedAdOpening event received"), 1u);
    EXPECT_EQ(countStamped("HandleRewardedAdClosed event received"), 1u);
    // A fresh revive ad is on its way; the handlers stayed with the old one.
    ASSERT_NE(controller.getRewardedAd(), nullptr);
    EXPECT_NE(controller.getRewardedAd(), shown);
    // Handlers belong to one ad object, so a caller has to attach them again for each new revive
    // ad.
    EXPECT_EQ(controller.getRewardedAd()->onAdClosed.contains(&owner), false);
    step(2);
    EXPECT_TRUE(controller.isRewardedAdLoaded());
    app.reset();
  }
}

// Two counters tell the ads apart: the shop handler is removed before the show, and the revive
// ad's handler, attached under the same key, must not react to the shop ad closing. The
// controller's own handling still runs and requests the next shop ad.
TEST_F(AdControllerTest, RemovedHandlersAreNotCalledEvenWhenTheirEventIsQueued) {
  AdController& controller = startController();
  step(2);
  int owner = 0;
  int closedCalls = 0;
  int shopClosedCalls = 0;
  controller.addRewardedAdOnAdClosed(&owner, [&] { ++closedCalls; });
  controller.addShopRewardedAdOnAdClosed(&owner, [&] { ++shopClosedCalls; });
  controller.removeShopRewardedAdOnAdClosed(&owner);
  EXPECT_TRUE(log.contains("removeShopRewardedAdOnAdClosed"));
  ASSERT_TRUE(controller.ShowShopRewardedAd());
  step(1);
  ASSERT_TRUE(network().close());
  step(1);
  EXPECT_EQ(shopClosedCalls, 0);
  EXPECT_EQ(closedCalls, 0);  // attached to the revive ad, which was not shown
  EXPECT_EQ(countStamped("HandleShopRewardedAdClosed event received"), 1u);
  EXPECT_EQ(countStamped("AdController.RequestShopRewardedAd"), 2u);
}

TEST_F(AdControllerTest, EventsArriveOnTheNetworksThreadAndTheirWorkRunsOnTheMain) {
  makeApp();
  AdController& controller = addController();
  step(1);  // requests at 125 ms; the loads are due at 225 ms
  std::mutex mutex;
  std::vector<std::thread::id> eventThreads;
  int key = 0;
  // Added straight to the ad's event, not through the controller, so it runs where the network
  // raises the event. It has to be attached before 225 ms, or the load would pass unseen.
  controller.rewardedAd->onAdLoaded.add(&key, [&] {
    std::lock_guard lock(mutex);
    eventThreads.push_back(std::this_thread::get_id());
  });
  step(1);
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(eventThreads.size(), 1u);
    EXPECT_NE(eventThreads[0], std::this_thread::get_id());
    EXPECT_EQ(eventThreads[0], network().deliveryThreadId());
  }
  // The controller's handler work ran on the main thread in that same frame:
  // its state changed and its line was logged.
  EXPECT_FALSE(controller.isRewardedAdRequesting());
  EXPECT_EQ(countStamped("HandleRewardedAdLoaded event received"), 1u);
  // The handler captures locals of this test by reference, so it is removed before they go out of
  // scope.
  controller.rewardedAd->onAdLoaded.remove(&key);
}

}  // namespace
}  // namespace ads_test
