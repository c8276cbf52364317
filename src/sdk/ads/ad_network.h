#pragma once
// The simulated mobile ad network: hands out banner, interstitial and
// rewarded ad objects, fills or fails their loads after a latency (per unit
// id, drawn at request time from its own random stream) and delivers every
// ad event on a thread of its own, never on the caller's (the browser build,
// which has no threads, delivers them on the main thread in deliverUntil).
//
// The network runs on the app's real-time clock. Each frame the main thread
// calls deliverUntil(now): the network delivers, on its thread and in order
// of due time, every event due by `now`, and the call returns once it has.
// So the events of a run arrive in the same order every time, and a load
// never completes in the frame it was requested (its latency is at least
// 1 ms past the frame's real time).
//
// A shown interstitial or rewarded ad stays up until close(); overlay()
// tells the front-end what to draw. stop() ends the thread (the App's
// teardown calls it first); after it, nothing is delivered any more.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "sdk/ads/ad_network_config.h"
#include "sdk/ads/ad_types.h"

namespace sdk {

class AdObject;
class AdRequest;
class BannerView;
class InterstitialAd;
class RewardedAd;

class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
 public:
  // Real time of the main thread in microseconds (the App's real clock).
  using Clock = std::function<std::int64_t()>;

  static std::shared_ptr<AdNetwork> create(AdNetworkConfig config, engine::Random random, Clock clock);
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // Loads fail with "Mobile Ads SDK not initialized" until an application id
  // has been given.
  void initialize(std::string applicationId);
  bool isInitialized() const;
  std::string applicationId() const;

  std::shared_ptr<BannerView> createBannerView(std::string unitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> createInterstitial(std::string unitId);
  std::shared_ptr<RewardedAd> createRewardedAd(std::string unitId);

  // The per-frame handshake (main thread): delivers every event due by
  // `realMicros` on the network's thread and returns when all have been.
  void deliverUntil(std::int64_t realMicros);
  // Ends the thread; pending events are dropped. Idempotent.
  void stop();
  bool isStopped() const;
  // The thread events are delivered on.
  std::thread::id deliveryThreadId() const;
  std::size_t pendingEvents() const;
  // Handshakes that woke the network's thread: only those with an event
  // due (a frame with nothing due costs no switch of threads).
  std::uint64_t wakeUps() const;

  // Front-end side. The full-screen ad that is up, if any.
  std::optional<AdOverlayState> overlay() const;
  // Closes the full-screen ad that is up (the player's close button). False
  // when none is up or its close button is not showing yet.
  bool close();
  // What a patient player does (--autoplay calls it every frame): closes the
  // full-screen ad once it has run for its full length. True when it closed.
  bool closeIfEnded();
  // A tap on the full-screen ad's body: an interstitial leaves the game for
  // the advertiser (its leaving-the-application event). False when nothing
  // reacts.
  bool tapOverlay();
  // Every banner that is loaded and shown, oldest first.
  std::vector<BannerState> visibleBanners() const;
  // A tap on the newest visible banner: opened, leaving the application,
  // then closed when the player is back. False when no banner is visible.
  bool tapBanner();

  const AdNetworkConfig& config() const { return config_; }

 private:
  friend class AdObject;
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardedAd;

  using EventKey = std::pair<std::int64_t, std::uint64_t>;  // due time, sequence
  struct Overlay {
    std::shared_ptr<AdObject> ad;
    std::int64_t shownAtMicros = 0;
    double lengthSeconds = 0;
    bool rewardDelivered = false;
    std::optional<EventKey> rewardEvent;
  };

  AdNetwork(AdNetworkConfig config, engine::Random random, Clock clock);
  void run();
  // Takes the earliest event out and runs it with the lock released.
  void deliverFirstLocked(std::unique_lock<std::mutex>& lock);
  // Time as seen by the calling thread: the due time of the event being
  // delivered on the network's thread, the main clock elsewhere.
  std::int64_t nowLocked() const;
  EventKey scheduleLocked(std::int64_t dueMicros, std::function<void()> event);
  bool overlayCloseableLocked(std::int64_t now) const;
  bool hasDueLocked() const;

  // Called by the ad objects.
  void load(AdObject& ad, const AdRequest& request);
  void completeLoad(const std::shared_ptr<AdObject>& ad, std::uint64_t generation, bool filled, std::string message);
  void setBannerVisible(BannerView& banner, bool visible);
  bool bannerVisible(const BannerView& banner) const;
  void showInterstitial(InterstitialAd& ad);
  void showRewarded(RewardedAd& ad);
  void deliverReward(const std::shared_ptr<RewardedAd>& ad);
  void registerBanner(BannerView* banner);
  void forgetBanner(BannerView* banner);

  const AdNetworkConfig config_;
  const Clock clock_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the network thread: work or stop
  std::condition_variable idle_;  // the main thread: all due delivered
  engine::Random random_;
  std::string applicationId_;
  bool initialized_ = false;
  bool stopping_ = false;
  bool delivering_ = false;
  std::int64_t publishedMicros_ = 0;
  std::int64_t deliveringAtMicros_ = 0;
  std::uint64_t nextSequence_ = 0;
  std::uint64_t wakeUps_ = 0;
  std::map<EventKey, std::function<void()>> events_;
  std::optional<Overlay> overlay_;
  std::vector<BannerView*> banners_;
  std::thread::id threadId_;
  std::thread thread_;
};

}  // namespace sdk
