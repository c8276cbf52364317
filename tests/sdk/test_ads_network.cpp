// The simulated ad network on a hand-driven clock: load latency and fill,
// delivery on the network's own thread through the per-frame handshake, the
// full-screen overlay with its close and reward rules, banners and stop().

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_request.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"

namespace {

using sdk::AdFormat;
using sdk::AdLoadState;
using sdk::AdNetwork;
using sdk::AdNetworkConfig;

// The network's clock counts microseconds while the tests think in milliseconds, so frameAt(100)
// puts the clock at 100000.
constexpr std::int64_t kMs = 1000;

// Records every event with the handshake it arrived in and its thread.
struct Recorder {
  // Guards `events` and `threads`: handlers append to them on the network's thread while the
  // test's thread takes the events out.
  std::mutex mutex;
  std::vector<std::string> events;
  // Grows in step with `events`, but take() leaves it alone, so a test can still ask which thread
  // delivered an event it has already taken.
  std::vector<std::thread::id> threads;
  // Atomic because frameAt() writes it on the test's thread and record() reads it on the thread
  // that delivers.
  std::atomic<int> frame{0};

  // The returned lambda keeps a bare pointer to this recorder, so the recorder has to outlive
  // every ad event it is added to.
  auto handler(std::string text) {
    return [this, text] { record(text); };
  }
  auto messageHandler(std::string text) {
    return [this, text](const std::string& message) { record(text + " " + message); };
  }
  void record(const std::string& text) {
    std::lock_guard lock(mutex);
    // The stamp is the millisecond of the current handshake, not the event's due time: an event
    // due at 50 and delivered by frameAt(1000) reads "1000:...".
    events.push_back(std::to_string(frame.load()) + ":" + text);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex);
    // Leaves the list empty, so each call returns just what arrived since the one before, and a
    // test run in a loop starts its next case with no old events.
    return std::exchange(events, {});
  }
};

// A network on a clock the test moves; every latency fixed unless a test
// changes the config.
class AdNetworkTest : public ::testing::Test {
 protected:
  // Also replaces `network_`, the one frameAt() drives, so a test that makes several networks
  // moves only the latest. The clock lambda reads `nowMicros_` through the fixture, which lets a
  // test move time without a handshake.
  std::shared_ptr<AdNetwork> makeNetwork(AdNetworkConfig config, std::uint64_t seed = 7) {
    network_ = AdNetwork::create(std::move(config), engine::Random(seed, 1), [this] { return nowMicros_; });
    network_->initialize("app-id");
    return network_;
  }
  static AdNetworkConfig fixedConfig(int latencyMs, double fill) {
    AdNetworkConfig config;
    // The middle value is the random spread added to the latency. Zero makes each load complete
    // exactly `latencyMs` after its request; the seed test sets it to 2000 to get varied times.
    config.defaults = {latencyMs, 0, fill};
    return config;
  }
  // One frame: the clock moves to `ms`, then the handshake.
  void frameAt(std::int64_t ms) {
    // The clock and the stamp must both be set before deliverUntil(), because the handlers run
    // during that call and record() reads the stamp. The tests take the events right after it
    // returns, so they rely on the handshake having finished by then.
    nowMicros_ = ms * kMs;
    rec_.frame = static_cast<int>(ms);
    network_->deliverUntil(nowMicros_);
  }
  static sdk::AdRequest request() { return sdk::AdRequest::Builder().addKeyword("game").build(); }

  std::int64_t nowMicros_ = 0;  // read on the main thread only
  // Declared before `network_` so that it is destroyed after it: handlers held on the network's
  // side point into this recorder.
  Recorder rec_;
  std::shared_ptr<AdNetwork> network_;
};

TEST_F(AdNetworkTest, LoadCompletesAfterItsLatencyOnTheNetworksThread) {
  auto network = makeNetwork(fixedConfig(100, 1.0));
  auto ad = network->createInterstitial("inter");
  ad->onAdLoaded.add(this, rec_.handler("loaded"));
  // The keyword is added twice on purpose: the request that was sent must hold it once.
  sdk::AdRequest req = sdk::AdRequest::Builder()
                           .addKeyword("game")
                           .addKeyword("game")
                           .tagForChildDirectedTreatment(false)
                           .addExtra("color_bg", "9B30FF")
                           .build();
  ad->load(req);
  EXPECT_EQ(ad->loadState(), AdLoadState::Loading);
  frameAt(0);  // the frame of the request
  // The last millisecond before the load is due: requested at 0 with a latency of 100, it may
  // arrive at 100 but not at 99.
  frameAt(99);
  EXPECT_TRUE(rec_.take().empty());
  frameAt(100);
  EXPECT_EQ(rec_.take(), std::vector<std::string>{"100:loaded"});
  EXPECT_TRUE(ad->isLoaded());
  ASSERT_EQ(rec_.threads.size(), 1u);
  EXPECT_NE(rec_.threads[0], std::this_thread::get_id());
  EXPECT_EQ(rec_.threads[0], network->deliveryThreadId());

  auto sent = ad->lastRequest();
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->keywords(), std::vector<std::string>{"game"});
  EXPECT_EQ(sent->childDirectedTreatment(), std::optional<bool>(false));
  EXPECT_EQ(sent->extras().at("color_bg"), "9B30FF");
}

TEST_F(AdNetworkTest, OnlyAFrameWithAnEventDueWakesTheNetworksThread) {
  auto network = makeNetwork(fixedConfig(100, 1.0));
  // Frames run here with no ad at all, and they leave the clock at 1000, from which the load below
  // counts its latency.
  for (std::int64_t ms = 0; ms <= 1000; ms += 20) frameAt(ms);
  EXPECT_EQ(network->wakeUps(), 0u);  // nothing requested, nothing due
  auto ad = network->createInterstitial("inter");
  ad->onAdLoaded.add(this, rec_.handler("loaded"));
  ad->load(request());  // due at 1100
  for (std::int64_t ms = 1020; ms < 1100; ms += 20) frameAt(ms);
  EXPECT_EQ(network->wakeUps(), 0u);  // requested, not due yet
  EXPECT_TRUE(rec_.take().empty());
  frameAt(1100);
  EXPECT_EQ(rec_.take(), std::vector<std::string>{"1100:loaded"});
  EXPECT_EQ(network->wakeUps(), 1u);
  for (std::int64_t ms = 1120; ms <= 2000; ms += 20) frameAt(ms);
  EXPECT_EQ(network->wakeUps(), 1u);
}

TEST_F(AdNetworkTest, FailedLoadsCarryAMessage) {
  struct Case {
    const char* name;
    bool initialize;
    std::string unit;
    double fill;
    std::string expected;
  };
  const Case cases[] = {
      {"no fill", true, "unit", 0.0, "No fill"},
      {"not initialised", false, "unit", 1.0, "Mobile Ads SDK not initialized"},
      {"empty unit id", true, "", 1.0, "Invalid ad unit id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built by hand because makeNetwork() initializes every network, and one case needs a network
    // that was not.
    network_ = AdNetwork::create(fixedConfig(50, c.fill), engine::Random(1, 1), [this] { return nowMicros_; });
    if (c.initialize) network_->initialize("app-id");
    auto ad = network_->createRewardedAd(c.unit);
    ad->onAdLoaded.add(this, rec_.handler("loaded"));
    ad->onAdFailedToLoad.add(this, rec_.messageHandler("failed"));
    // The previous case left the clock at 1000 ms. Without the reset a load with 50 ms latency
    // would be due at 1050, past the single frame this case runs.
    nowMicros_ = 0;
    ad->load(request());
    frameAt(1000);
    EXPECT_EQ(rec_.take(), std::vector<std::string>{"1000:failed " + c.expected});
    EXPECT_EQ(ad->loadState(), AdLoadState::NotLoaded);
    network_->stop();
  }
}

TEST_F(AdNetworkTest, UnitSettingsOverrideTheDefaults) {
  AdNetworkConfig config = fixedConfig(100, 1.0);
  // Each entry sets one field and takes the rest from the defaults: "dry" still fails at the
  // default 100 ms, and "slow" still fills at the default rate of 1.0.
  config.units["dry"].fillRate = 0.0;
  config.units["slow"].latencyMs = 900;
  auto network = makeNetwork(config);
  auto dry = network->createInterstitial("dry");
  auto slow = network->createInterstitial("slow");
  auto plain = network->createInterstitial("plain");
  for (auto& [ad, name] : {std::pair{dry, "dry"}, {slow, "slow"}, {plain, "plain"}}) {
    ad->onAdLoaded.add(this, rec_.handler(std::string(name) + " loaded"));
    ad->onAdFailedToLoad.add(this, rec_.messageHandler(std::string(name) + " failed"));
    ad->load(request());
  }
  frameAt(100);
  frameAt(899);
  frameAt(900);
  EXPECT_EQ(rec_.take(), (std::vector<std::string>{"100:dry failed No fill", "100:plain loaded", "900:slow loaded"}));
}

TEST_F(AdNetworkTest, SameSeedGivesTheSameEventsInTheSameFrames) {
  auto run = [this](std::uint64_t seed) {
    AdNetworkConfig config;
    config.defaults = {100, 2000, 0.5};
    auto network = makeNetwork(config, seed);
    std::vector<std::shared_ptr<sdk::RewardedAd>> ads;
    for (int i = 0; i < 12; ++i) {
      auto ad = network->createRewardedAd("unit" + std::to_string(i));
      ad->onAdLoaded.add(this, rec_.handler(ad->unitId() + " loaded"));
      ad->onAdFailedToLoad.add(this, rec_.messageHandler(ad->unitId() + " failed"));
      // Every run must request at time 0, or the second run would start where the first one's
      // frames ended and its stamps could not match.
      nowMicros_ = 0;
      ad->load(request());
      ads.push_back(ad);
    }
    // The frames must reach past the latest possible due time, 100 + 2000 = 2100 ms, so that each
    // of the twelve loads has its event before stop() drops what is pending.
    for (int ms = 0; ms <= 2200; ms += 17) frameAt(ms);
    network->stop();
    return rec_.take();
  };
  const auto first = run(42);
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(run(42), first);
  EXPECT_NE(run(43), first);
  for (const std::string& event : first) {
    const int frame = std::stoi(event.substr(0, event.find(':')));
    EXPECT_GE(frame, 100) << event;
    // An event waits for the first frame at or after its due time, and frames are 17 ms apart, so
    // the latest due time of 2100 can be stamped up to one step later.
    EXPECT_LE(frame, 2100 + 17) << event;
  }
}

TEST_F(AdNetworkTest, HandlersOnTheNetworksThreadScheduleFromTheirEventsTime) {
  // A handler that retries at once: the retry counts its latency from the
  // failure, so both fall into one handshake that covers them.
  auto network = makeNetwork(fixedConfig(100, 0.0));
  auto ad = network->createInterstitial("retry");
  std::atomic<int> failures{0};
  ad->onAdFailedToLoad.add(this, [&](const std::string&) {
    // With failures due at 100, 200 and 300, the frame at 250 delivers two of them, the second
    // requested from inside the first one's handler. The third failure stops the chain, since 3 <
    // 3 is false.
    if (++failures < 3) ad->load(request());
  });
  ad->load(request());
  frameAt(250);
  EXPECT_EQ(failures.load(), 2);
  frameAt(300);
  EXPECT_EQ(failures.load(), 3);
  ad->onAdFailedToLoad.remove(this);  // the handler refers to `ad` itself
}

TEST_F(AdNetworkTest, InterstitialStaysUpUntilClosedAfterItsCountdown) {
  AdNetworkConfig config = fixedConfig(10, 1.0);
  config.interstitialSeconds = 5.0;
  auto network = makeNetwork(config);
  auto ad = network->createInterstitial("inter");
  ad->onAdOpening.add(this, rec_.handler("opened"));
  ad->onAdClosed.add(this, rec_.handler("closed"));
  ad->onAdLeavingApplication.add(this, rec_.handler("left"));
  ad->show();  // not loaded: nothing
  EXPECT_FALSE(network->overlay().has_value());
  ad->load(request());
  frameAt(10);
  ad->show();
  // Shown at 10 ms for 5 s, the ad has run 10 ms by this frame, hence 4.99 seconds left, and the
  // close button is due at 5010.
  frameAt(20);
  auto overlay = network->overlay();
  ASSERT_TRUE(overlay.has_value());
  EXPECT_EQ(overlay->format, AdFormat::Interstitial);
  EXPECT_EQ(overlay->unitId, "inter");
  EXPECT_DOUBLE_EQ(overlay->secondsLeft, 4.99);
  EXPECT_FALSE(overlay->closeButton);
  EXPECT_FALSE(network->close());
  // The tap is accepted at 20 ms, but its event waits for the next handshake, which is why "left"
  // is stamped 5009.
  EXPECT_TRUE(network->tapOverlay());
  frameAt(5009);
  EXPECT_FALSE(network->close());
  frameAt(5010);
  EXPECT_TRUE(network->overlay()->closeButton);
  EXPECT_DOUBLE_EQ(network->overlay()->secondsLeft, 0.0);
  // Closing takes the overlay down and marks the ad used at once; only the closed event waits for
  // the frame at 5011.
  EXPECT_TRUE(network->close());
  EXPECT_FALSE(network->overlay().has_value());
  EXPECT_EQ(ad->loadState(), AdLoadState::Used);
  frameAt(5011);
  EXPECT_EQ(rec_.take(), (std::vector<std::string>{"20:opened", "5009:left", "5011:closed"}));
  ad->show();  // used up
  EXPECT_FALSE(network->overlay().has_value());
}

TEST_F(AdNetworkTest, RewardOnlyWhenWatchedForTheFullLength) {
  struct Case {
    const char* name;
    std::int64_t closeAtMs;
    bool handshakeBeforeClose;
    std::vector<std::string> expected;
  };
  // Shown at 10 ms, 15 s long.
  const Case cases[] = {
      {"closed early", 10010, true, {"11:opening", "10011:closed"}},
      {"watched to the end", 20010, true, {"11:opening", "20010:reward", "20011:closed"}},
      {"closed at the end, same frame", 15010, false, {"11:opening", "15011:reward", "15011:closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdNetworkConfig config = fixedConfig(10, 1.0);
    config.rewardedSeconds = 15.0;
    auto network = makeNetwork(config);
    auto ad = network->createRewardedAd("reward");
    ad->onAdOpening.add(this, rec_.handler("opening"));
    ad->onAdClosed.add(this, rec_.handler("closed"));
    ad->onUserEarnedReward.add(this, [this](const sdk::Reward& reward) {
      EXPECT_GT(reward.amount, 0);
      rec_.record("reward");
    });
    nowMicros_ = 0;
    ad->load(request());
    frameAt(10);
    ad->show();
    frameAt(11);
    ASSERT_TRUE(network->overlay().has_value());
    // Unlike the interstitial, a rewarded ad can be closed from the start; leaving early costs the
    // reward.
    EXPECT_TRUE(network->overlay()->closeButton);
    EXPECT_FALSE(network->overlay()->rewardEarned);
    if (c.handshakeBeforeClose) {
      frameAt(c.closeAtMs);
    } else {
      // Moves the clock alone, so close() itself has to notice that the full length has passed.
      nowMicros_ = c.closeAtMs * kMs;
    }
    EXPECT_TRUE(network->close());
    frameAt(c.closeAtMs + 1);
    // A frame long after the end shows that an ad closed early pays no late reward.
    frameAt(c.closeAtMs + 100000);
    EXPECT_EQ(rec_.take(), c.expected);
    network->stop();
  }
}

TEST_F(AdNetworkTest, CloseIfEndedWaitsForTheFullLength) {
  AdNetworkConfig config = fixedConfig(10, 1.0);
  config.rewardedSeconds = 15.0;
  auto network = makeNetwork(config);
  auto ad = network->createRewardedAd("reward");
  ad->onUserEarnedReward.add(this, [this](const sdk::Reward&) { rec_.record("reward"); });
  ad->onAdClosed.add(this, rec_.handler("closed"));
  EXPECT_FALSE(network->closeIfEnded());  // nothing up
  ad->load(request());
  frameAt(10);
  ad->show();
  frameAt(15009);
  // One millisecond short of the end it refuses and leaves the ad up, where close() would have
  // ended a rewarded ad.
  EXPECT_FALSE(network->closeIfEnded());
  EXPECT_TRUE(network->overlay().has_value());
  frameAt(15010);
  EXPECT_TRUE(network->closeIfEnded());
  frameAt(15011);
  EXPECT_EQ(rec_.take(), (std::vector<std::string>{"15010:reward", "15011:closed"}));
}

TEST_F(AdNetworkTest, RewardedShowFailuresAreReported) {
  auto network = makeNetwork(fixedConfig(10, 1.0));
  auto first = network->createRewardedAd("a");
  auto second = network->createRewardedAd("b");
  first->onAdFailedToShow.add(this, rec_.messageHandler("a failed"));
  second->onAdFailedToShow.add(this, rec_.messageHandler("b failed"));
  first->show();  // not loaded
  first->load(request());
  second->load(request());
  frameAt(10);
  first->show();
  // The refused show does not use the ad up: `second` is still loaded at the end of the test.
  second->show();  // another ad is up
  frameAt(20);
  ASSERT_TRUE(network->close());
  first->show();  // used
  frameAt(30);
  EXPECT_EQ(rec_.take(), (std::vector<std::string>{"10:a failed Ad not ready", "20:b failed Another ad is showing",
                                                   "30:a failed Ad already shown"}));
  EXPECT_TRUE(second->isLoaded());
}

TEST_F(AdNetworkTest, BannersDrawOnlyWhenLoadedAndShown) {
  auto network = makeNetwork(fixedConfig(10, 1.0));
  auto banner = network->createBannerView("banner", sdk::AdSize::Banner, sdk::AdPosition::Bottom);
  banner->onAdOpening.add(this, rec_.handler("opened"));
  banner->onAdLeavingApplication.add(this, rec_.handler("left"));
  banner->onAdClosed.add(this, rec_.handler("closed"));
  banner->load(request());
  // Hiding while the load is under way must hold once it completes, so the banner is loaded at 10
  // ms and still not drawn.
  banner->hide();
  EXPECT_TRUE(network->visibleBanners().empty());
  frameAt(10);
  EXPECT_TRUE(network->visibleBanners().empty());  // loaded but hidden
  EXPECT_FALSE(network->tapBanner());
  banner->show();
  auto visible = network->visibleBanners();
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0].unitId, "banner");
  EXPECT_EQ(visible[0].position, sdk::AdPosition::Bottom);
  EXPECT_EQ(sdk::pixelsOf(visible[0].size).height, 50);
  // One tap queues opened, left and closed together, and the next handshake delivers them in that
  // order.
  EXPECT_TRUE(network->tapBanner());
  frameAt(20);
  EXPECT_EQ(rec_.take(), (std::vector<std::string>{"20:opened", "20:left", "20:closed"}));
  // Letting go of the last reference is enough to take the banner off the screen; no hide or
  // destroy call is needed.
  banner.reset();
  EXPECT_TRUE(network->visibleBanners().empty());
}

TEST_F(AdNetworkTest, StopDropsPendingEventsAndEndsDelivery) {
  auto network = makeNetwork(fixedConfig(100, 1.0));
  auto ad = network->createInterstitial("inter");
  ad->onAdLoaded.add(this, rec_.handler("loaded"));
  ad->load(request());
  EXPECT_EQ(network->pendingEvents(), 1u);
  network->stop();
  EXPECT_TRUE(network->isStopped());
  EXPECT_EQ(network->pendingEvents(), 0u);
  frameAt(1000);  // returns at once
  // A load after stop() queues nothing and reports no failure either, so a caller waiting for an
  // event would get none.
  ad->load(request());
  EXPECT_TRUE(rec_.take().empty());
  EXPECT_EQ(network->pendingEvents(), 0u);
}

}  // namespace
