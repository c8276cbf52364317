// The ad controller's loads: the start-up requests, the common request, the
// failure rule with its delays and single report, the revive ad's retry
// through the once-a-second check, and the delayed re-requests under the
// time scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ad_controller_fixture.h"
#include "engine/log.h"
#include "game/services/event_controller.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"

namespace ads_test {
namespace {

using velkan::AdController;

// Gives the position of the first line equal to text, or lines.size() when none is. A caller has
// to compare the result with the size before using it as an index.
std::size_t indexOf(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
}

// The five start-up lines have to follow one another with nothing in between: the position of the
// first is looked up, and each later one is expected i places after it.
TEST_F(AdControllerTest, FirstFrameInitialisesAndRequestsAllFourInOrder) {
  AdController& controller = startController({{"ads.appId", "app-7"}});
  const std::vector<std::string> start = {"AdController.Start", "AdController.RequestBanner",
                                          "AdController.RequestInterstitial", "AdController.RequestRewardedAd ",
                                          "AdController.RequestShopRewardedAd"};
  const auto lines = texts();
  std::size_t at = indexOf(lines, start[0]);
  ASSERT_LT(at, lines.size());
  for (std::size_t i = 1; i < start.size(); ++i) EXPECT_EQ(lines.at(at + i), start[i]);
  EXPECT_EQ(network().applicationId(), "app-7");
  EXPECT_TRUE(controller.isRewardedAdRequesting());

  // Nothing loads in the frame of the request; by 100 ms later all have.
  EXPECT_EQ(controller.rewardedAd->loadState(), sdk::AdLoadState::Loading);
  step(2);
  for (const char* loaded : {"HandleBannerLoaded event received.", "HandleInterstitialLoaded event received.",
                             "HandleRewardedAdLoaded event received", "HandleShopRewardedAdLoaded event received"}) {
    EXPECT_EQ(countStamped(loaded), 1u) << loaded;
  }
  EXPECT_TRUE(controller.isBannerViewLoaded());
  EXPECT_FALSE(controller.isRewardedAdRequesting());
  EXPECT_TRUE(controller.isRewardedAdLoaded());
  EXPECT_TRUE(controller.isShopRewardedAdLoaded());
  EXPECT_TRUE(controller.normalInterstitial->isLoaded());
  EXPECT_EQ(controller.videoInterstitial, nullptr);
  // The banner loads hidden: it shows only through ShowBanner().
  EXPECT_FALSE(controller.bannerView->isVisible());
  EXPECT_TRUE(network().visibleBanners().empty());
  EXPECT_TRUE(analytics.events.empty());
}

TEST_F(AdControllerTest, EveryLoadUsesTheCommonRequestAndItsUnitIds) {
  AdController& controller = startController({{"ads.androidBanner", "b-1"},
                                              {"ads.androidInterstitial", "i-1"},
                                              {"ads.androidRewardAd", "r-1"},
                                              {"ads.androidShopRewardAd", "s-1"}});
  const std::vector<std::pair<std::shared_ptr<sdk::AdObject>, std::string>> ads = {
      {controller.bannerView, "b-1"},
      {controller.normalInterstitial, "i-1"},
      {controller.rewardedAd, "r-1"},
      {controller.shopRewardedAd, "s-1"}};
  for (const auto& [ad, unit] : ads) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(ad->unitId(), unit);
    auto request = ad->lastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->keywords(), std::vector<std::string>{"game"});
    EXPECT_EQ(request->childDirectedTreatment(), std::optional<bool>(false));
    EXPECT_EQ(request->extras(), (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
  }
  EXPECT_EQ(controller.bannerView->position(), sdk::AdPosition::Bottom);
  EXPECT_EQ(controller.bannerView->size(), sdk::AdSize::Banner);
}

// With a fill rate of 0 every banner request fails. The waits add up to 90 seconds, and the extra
// second leaves room for the load time of the five rounds. A sixth request would need another long
// wait, so the counts stop at five, while only the first failure is reported.
TEST_F(AdControllerTest, FailedBannerLoadsRetryAfter10_20_30_30SecondsAndReportOnce) {
  AdController& controller = startController({{"ads.fill_rate.velkan-banner", "0"}});
  const std::string failed = "HandleBannerFailedToLoad event received with message: No fill";
  stepSeconds(10 + 20 + 30 + 30 + 1);
  EXPECT_EQ(controller.bannerFailLoadNum, 5);
  EXPECT_EQ(analytics.events, std::vector<std::string>{"adFailToLoad banner 1"});

  const auto requests = timesOf("AdController.RequestBanner");
  const auto failures = timesOf(failed);
  // Both sizes are fatal checks because the loop reads requests up to index 4 and failures up to
  // index 3.
  ASSERT_EQ(requests.size(), 5u);
  ASSERT_EQ(failures.size(), 5u);
  const std::vector<std::string> later = {"RequestBannerLater after 10 seconds", "RequestBannerLater after 20 seconds",
                                          "RequestBannerLater after 30 seconds", "RequestBannerLater after 30 seconds"};
  std::vector<std::string> laterLines;
  for (const auto& text : texts())
    if (text.rfind("RequestBannerLater", 0) == 0) laterLines.push_back(text);
  // The fifth failure can add a line of its own, so only the first four are compared. The range
  // needs at least four lines to exist.
  EXPECT_EQ(std::vector<std::string>(laterLines.begin(), laterLines.begin() + 4), later);
  const double delays[] = {10, 20, 30, 30};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The re-request goes out the given game seconds after the failure
    // (within the frame that holds the end of the wait).
    const double waited = requests[i + 1] - failures[i];
    // Failure i is paired with request i + 1. For i = 0 the second request has to come 10 to
    // 10.125 seconds after the first failure, as one frame lasts 125 ms.
    EXPECT_GE(waited, delays[i]);
    EXPECT_LE(waited, delays[i] + kFrameSeconds);
  }
  // The other kinds are untouched.
  EXPECT_EQ(controller.interstitialFailLoadNum, 0);
  EXPECT_EQ(controller.rewardedAdFailLoadNum, 0);
}

// One App runs per case, with the fill rate set to 0 for a single kind. The other kinds load, so
// comparing the whole event list also shows that they report nothing.
TEST_F(AdControllerTest, EachKindFailsWithItsOwnNameCountAndRetryLine) {
  struct Case {
    const char* unitKey;
    std::string failedLine;
    std::string retryLine;  // empty: the revive ad retries through the frame loop
    std::string report;
  };
  const Case cases[] = {
      {"ads.fill_rate.velkan-interstitial", "HandleInterstitialFailedToLoad event received with message: No fill",
       "RequestInterstitialLater after 10 seconds", "adFailToLoad interstitial 1"},
      {"ads.fill_rate.velkan-reward", "HandleRewardedAdFailedToLoad event received with message: No fill", "",
       "adFailToLoad reward 1"},
      {"ads.fill_rate.velkan-reward-shop", "HandleShopRewardedAdFailedToLoad event received with message: No fill",
       "RequestShopRewardedAdLater after 10 seconds", "adFailToLoad reward_shop 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitKey);
    // These lists belong to the fixture and outlive the App of a case; left as they are, the lines
    // of one case would count in the next.
    stamped.clear();
    analytics.events.clear();
    startController({{c.unitKey, "0"}});
    step(2);
    EXPECT_EQ(countStamped(c.failedLine), 1u);
    if (!c.retryLine.empty()) {
      EXPECT_EQ(countStamped(c.retryLine), 1u);
    }
    EXPECT_EQ(analytics.events, std::vector<std::string>{c.report});
    app.reset();
  }
}

// Reports are read back from the file of a real EventController here, not from the fixture's list.
// It is added before the ad controller so that it is there when the first failures come.
TEST_F(AdControllerTest, ReportsGoThroughTheEventControllerToTheAnalyticsFile) {
  makeApp({{"ads.fill_rate", "0"}});
  app->createObject("EventController").addComponent<velkan::EventController>();
  AdController& controller = app->createObject("AdController").addComponent<AdController>();
  // A first failure comes within the first half second, and the retry 10 seconds later fails too.
  // The wait after that is 20 seconds, so a third try would fall after 30 seconds, outside the 25.
  stepSeconds(25);  // two rounds of failures for most kinds
  controller.ShowBanner();
  ASSERT_NE(velkan::EventController::instance, nullptr);
  const auto events = sdk::AnalyticsService::readFile(velkan::EventController::instance->service()->file());
  using Params = sdk::AnalyticsParams;
  const std::vector<sdk::AnalyticsEvent> expected = {
      {"ad_fail_load", Params{{"name", std::string("banner")}, {"cnt", 1}}},
      {"ad_fail_load", Params{{"name", std::string("interstitial")}, {"cnt", 1}}},
      {"ad_fail_load", Params{{"name", std::string("reward")}, {"cnt", 1}}},
      {"ad_fail_load", Params{{"name", std::string("reward_shop")}, {"cnt", 1}}},
      {"banner_ad", Params{{"name", std::string("cant")}}},
  };
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(log.contains("EventController.adFailToLoad banner 1"));
  EXPECT_EQ(controller.bannerFailLoadNum, 2);
}

TEST_F(AdControllerTest, ReviveAdRetriesAtTheFirstCheckAfterItsDelay) {
  // Requested in the first frame (125 ms): 4875 ms of latency make it fail in
  // the frame where _cntMs reaches 5000.
  AdController& controller =
      startController({{"ads.latency_ms.velkan-reward", "4875"}, {"ads.fill_rate.velkan-reward", "0"}});
  // The failure sets the next request time to 5000 + 10000 = 15000, which the check then compares
  // with _cntMs.
  ASSERT_TRUE(stepUntilLogged("_toRequestRewardedAdTime: 15000", 5 * kFramesPerSecond));
  EXPECT_EQ(controller.cntMs(), 5000);
  EXPECT_EQ(controller.toRequestRewardedAdTime(), 15000);
  EXPECT_FALSE(controller.isRewardedAdRequesting());
  EXPECT_EQ(controller.rewardedAdFailLoadNum, 1);
  // Keeps the failed ad alive, so that a new ad cannot get the same address and the pointer
  // comparisons below stay meaningful.
  const auto failedAd = controller.rewardedAd;

  // The once-a-second check fires when _cntMs passes the last check by more
  // than 1000 ms: at 1125, 2250, ... 14625, 15750 with 125 ms frames.
  while (controller.cntMs() < 15625) {
    step(1);
    ASSERT_EQ(controller.rewardedAd, failedAd) << "re-requested early at " << controller.cntMs();
  }
  // Eight frames make exactly 1000 ms, which is not more than 1000, so the check runs on every
  // ninth frame. The one at 14625 comes before 15000 and requests nothing; the next is at 14 x
  // 1125 = 15750, and the loop has stopped one frame short of it.
  step(1);
  EXPECT_EQ(controller.cntMs(), 15750);
  EXPECT_NE(controller.rewardedAd, failedAd);
  EXPECT_EQ(controller.toRequestRewardedAdTime(), 0);
  EXPECT_TRUE(controller.isRewardedAdRequesting());
  EXPECT_EQ(countStamped("AdController.RequestRewardedAd "), 2u);
  EXPECT_EQ(analytics.events, std::vector<std::string>{"adFailToLoad reward 1"});
}

// A second call must not replace the ad a caller already holds. While the ad loads, and again once
// it has loaded, the call only logs, and getRewardedAd() keeps giving the first object.
TEST_F(AdControllerTest, RequestRewardedAdKeepsASingleAdLoadedOrInFlight) {
  AdController& controller = startController();
  auto first = controller.getRewardedAd();
  controller.RequestRewardedAd();  // still loading
  EXPECT_EQ(countStamped("AdController.RequestRewardedAd "), 1u);
  step(2);
  EXPECT_TRUE(log.contains("AdController.RequestRewardedAd  requesting"));
  controller.RequestRewardedAd();  // loaded
  step(1);
  EXPECT_EQ(countStamped("AdController.RequestRewardedAd exists "), 1u);
  EXPECT_EQ(controller.getRewardedAd(), first);
}

// Game time runs at scale times real time, so a wait of 10 x scale game seconds takes 10 real
// ones: 20 game seconds at scale 2, 5 at scale 0.5.
TEST_F(AdControllerTest, DelayedReRequestsWaitSecondsTimesTheTimeScale) {
  struct Case {
    double timeScale;
    double realSecondsWaited;  // from the failure to the re-request
  };
  // The wait is seconds x scale of game time: the same real seconds at any
  // scale other than 0, and none at all (the next frame) at 0.
  const Case cases[] = {{1.0, 10.0}, {2.0, 10.0}, {0.5, 10.0}, {0.0, kFrameSeconds}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    stamped.clear();
    // The fill rate is looked up by unit id, so the key has to carry the id that the second
    // setting gives the shop ad.
    makeApp({{"ads.fill_rate.velkan-shop", "0"}, {"ads.androidShopRewardAd", "velkan-shop"}});
    addController();
    app->setTimeScale(c.timeScale);
    step(1);
    ASSERT_TRUE(stepUntilLogged("RequestShopRewardedAdLater after 10 seconds", 4));
    // Real time is used because the game clock stands still at scale 0 and could not measure the
    // wait.
    const double failedAt = app->clocks().realMicros() / 1e6;
    const std::size_t before = countStamped("AdController.RequestShopRewardedAd");
    int frames = 0;
    // The limit of 200 frames, 25 seconds, ends the loop when no re-request comes; the upper bound
    // below then fails.
    while (countStamped("AdController.RequestShopRewardedAd") == before && frames < 200) {
      step(1);
      ++frames;
    }
    const double waited = app->clocks().realMicros() / 1e6 - failedAt;
    EXPECT_GE(waited, c.realSecondsWaited - 1e-9);
    EXPECT_LE(waited, c.realSecondsWaited + kFrameSeconds + 1e-9);
    app.reset();
  }
}

// The second controller must neither take over the instance nor start. A single destructor line
// while the App is still running belongs to the second one, and the first keeps the same banner
// object.
TEST_F(AdControllerTest, ASecondControllerDiscardsItselfAndTheFirstKeepsItsAds) {
  AdController& first = startController();
  auto banner = first.bannerView;
  engine::GameObject& again = app->createObject("AdController");
  again.addComponent<AdController>();
  step(2);
  EXPECT_EQ(AdController::instance, &first);
  EXPECT_EQ(app->findByName("AdController"), &first.gameObject());
  EXPECT_EQ(countStamped("AdController.Start"), 1u);
  EXPECT_EQ(countStamped("AdController destructor"), 1u);
  EXPECT_EQ(first.bannerView, banner);
}

}  // namespace
}  // namespace ads_test
