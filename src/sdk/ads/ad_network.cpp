/*
 * Simulates an ad network: loads are filled or refused by configured odds, and one full-screen ad
 * at a time is tracked as the overlay. Calls on ads change state under the mutex and schedule
 * their callbacks in a map ordered by due time. deliverUntil() publishes the current time, and the
 * events due by then run on the network's thread while the caller waits, or directly in the caller
 * where there are no threads. Methods ending in Locked expect the mutex to be held. Handlers run
 * without it, so they may call back into the network.
 */
#include "sdk/ads/ad_network.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/log.h"
#include "sdk/ads/ad_object.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"

namespace sdk {

namespace {

// Events that answer a player's action (opened, closed, a show failure) come
// this long after the call, like a real network's callbacks.
constexpr std::int64_t kCallbackDelayMicros = 1000;

// The first three messages go out with onAdFailedToLoad, the last three with onAdFailedToShow.
constexpr char kNotInitialized[] = "Mobile Ads SDK not initialized";
constexpr char kInvalidUnit[] = "Invalid ad unit id";
constexpr char kNoFill[] = "No fill";
constexpr char kNotReady[] = "Ad not ready";
constexpr char kAlreadyShown[] = "Ad already shown";
constexpr char kAnotherAdUp[] = "Another ad is showing";

// Whether events go out on a thread of the network's own. The browser build
// has no threads: there deliverUntil() delivers them itself, in the same
// order and at the same due times.
#ifdef __EMSCRIPTEN__
constexpr bool kOwnThread = false;
#else
constexpr bool kOwnThread = true;
#endif

// Negative lengths count as zero, and the result is rounded rather than cut off: 1.5 seconds gives
// 1500000.
std::int64_t secondsToMicros(double seconds) {
  return static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0) * 1e6));
}

}  // namespace

// The ad factories call shared_from_this(), which needs a network owned by a shared_ptr; creating
// it here provides that.
std::shared_ptr<AdNetwork> AdNetwork::create(AdNetworkConfig config, engine::Random random, Clock clock) {
  struct Shared : AdNetwork {
    Shared(AdNetworkConfig c, engine::Random r, Clock k) : AdNetwork(std::move(c), r, std::move(k)) {}
  };
  return std::make_shared<Shared>(std::move(config), random, std::move(clock));
}

AdNetwork::AdNetwork(AdNetworkConfig config, engine::Random random, Clock clock)
    : config_(std::move(config)), clock_(std::move(clock)), random_(random) {
  if (!kOwnThread) return;
  // The new thread's run() starts by taking this mutex, so it cannot go on before threadId_ is
  // set. nowLocked() and deliverUntil() compare against that id.
  std::lock_guard lock(mutex_);
  thread_ = std::thread([this] { run(); });
  threadId_ = thread_.get_id();
}

AdNetwork::~AdNetwork() { stop(); }

void AdNetwork::initialize(std::string applicationId) {
  std::lock_guard lock(mutex_);
  // An empty id leaves the network uninitialized, and loads then fail. The test must come before
  // the move, which leaves the argument's content unspecified.
  initialized_ = !applicationId.empty();
  applicationId_ = std::move(applicationId);
}

bool AdNetwork::isInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

std::string AdNetwork::applicationId() const {
  std::lock_guard lock(mutex_);
  return applicationId_;
}

std::shared_ptr<BannerView> AdNetwork::createBannerView(std::string unitId, AdSize size, AdPosition position) {
  return std::make_shared<BannerView>(shared_from_this(), std::move(unitId), size, position);
}

std::shared_ptr<InterstitialAd> AdNetwork::createInterstitial(std::string unitId) {
  return std::make_shared<InterstitialAd>(shared_from_this(), std::move(unitId));
}

std::shared_ptr<RewardedAd> AdNetwork::createRewardedAd(std::string unitId) {
  return std::make_shared<RewardedAd>(shared_from_this(), std::move(unitId));
}

std::thread::id AdNetwork::deliveryThreadId() const {
  std::lock_guard lock(mutex_);
  return threadId_;
}

std::uint64_t AdNetwork::wakeUps() const {
  std::lock_guard lock(mutex_);
  return wakeUps_;
}

// The map is sorted by due time and then sequence, so looking at the first event is enough. An
// event due exactly at the published time counts as due.
bool AdNetwork::hasDueLocked() const { return !events_.empty() && events_.begin()->first.first <= publishedMicros_; }

// Sleeps until an event is due or the network stops, and delivers one event per round. Waiters on
// idle_ are told once nothing more is due, which includes events that handlers added meanwhile.
void AdNetwork::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || hasDueLocked(); });
    if (stopping_) break;
    deliverFirstLocked(lock);
    if (!hasDueLocked()) idle_.notify_all();
  }
  delivering_ = false;
  idle_.notify_all();
}

// Enters and leaves with the lock held but releases it around the handler. The event is taken out
// of the map first, because other calls may change the map during that gap. delivering_ marks the
// gap, when an event is no longer queued but not yet finished. Exceptions are logged here, as one
// escaping the thread would end the program.
void AdNetwork::deliverFirstLocked(std::unique_lock<std::mutex>& lock) {
  auto first = events_.begin();
  deliveringAtMicros_ = first->first.first;
  std::function<void()> event = std::move(first->second);
  events_.erase(first);
  delivering_ = true;
  lock.unlock();
  try {
    event();
  } catch (const std::exception& error) {
    engine::Log::error(std::string("AdNetwork event handler failed: ") + error.what());
  } catch (...) {
    engine::Log::error("AdNetwork event handler failed");
  }
  event = nullptr;  // may free an ad object, which takes the lock
  lock.lock();
  delivering_ = false;
}

// Returns once every event due by realMicros has run, so handlers are finished before the caller
// goes on. Published time never moves backwards: after 5000, a call with 4000 still counts as
// 5000.
void AdNetwork::deliverUntil(std::int64_t realMicros) {
  if (!kOwnThread) {
    std::unique_lock lock(mutex_);
    if (stopping_ || delivering_) return;  // not from inside a handler
    publishedMicros_ = std::max(publishedMicros_, realMicros);
    while (!stopping_ && hasDueLocked()) deliverFirstLocked(lock);
    return;
  }
  std::unique_lock lock(mutex_);
  // On the delivery thread the wait below would wait for itself, so a call from a handler returns
  // at once.
  if (stopping_ || std::this_thread::get_id() == threadId_) return;
  publishedMicros_ = std::max(publishedMicros_, realMicros);
  // Most frames nothing is due: the thread is left asleep (no wake-up, no
  // switch of threads).
  if (!delivering_ && !hasDueLocked()) return;
  ++wakeUps_;
  wake_.notify_all();
  // Both conditions are needed: the last due event has left the map while its handler is still
  // running. Stopping also ends the wait, so the caller cannot hang.
  idle_.wait(lock, [this] { return stopping_ || (!delivering_ && !hasDueLocked()); });
}

// Can be repeated: a second call finds nothing to drop and no thread to join. Events not yet
// delivered are discarded without being fired.
void AdNetwork::stop() {
  std::map<EventKey, std::function<void()>> dropped;
  std::optional<Overlay> overlay;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(events_);
    overlay.swap(overlay_);
  }
  wake_.notify_all();
  idle_.notify_all();
  if (thread_.joinable()) {
    // A thread cannot join itself, so a stop made from a handler detaches the thread instead.
    if (std::this_thread::get_id() == thread_.get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
  // `dropped` and `overlay` free their ad objects here, outside the lock.
}

bool AdNetwork::isStopped() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

std::size_t AdNetwork::pendingEvents() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

// Inside a handler the time is the due time of its event, not the clock. A handler for an event
// due at 5000 that schedules a callback 1000 later gets 6000, however late it runs.
std::int64_t AdNetwork::nowLocked() const {
  if (kOwnThread ? std::this_thread::get_id() == threadId_ : delivering_) return deliveringAtMicros_;
  // The main thread's clock, never behind what was already published, so an
  // event it schedules is never due in a handshake that has passed.
  return std::max(clock_ ? clock_() : publishedMicros_, publishedMicros_);
}

// The sequence number keeps events with the same due time in the order they were scheduled and
// makes each key unique. After a stop the key is still returned, but nothing is stored under it.
AdNetwork::EventKey AdNetwork::scheduleLocked(std::int64_t dueMicros, std::function<void()> event) {
  EventKey key{dueMicros, nextSequence_++};
  if (!stopping_) events_.emplace(key, std::move(event));
  return key;
}

// Does nothing while the ad is loading or showing; from the other states it starts a new load.
// Failures are reported through a scheduled event too, never from inside this call. The event
// holds a shared_ptr, which keeps the ad alive until its answer is delivered.
void AdNetwork::load(AdObject& ad, const AdRequest& request) {
  std::shared_ptr<AdObject> self = ad.shared_from_this();
  std::lock_guard lock(mutex_);
  if (stopping_ || ad.state_ == AdLoadState::Loading || ad.state_ == AdLoadState::Showing) return;
  ad.lastRequest_ = request;
  ad.state_ = AdLoadState::Loading;
  // Each load gets its own number, by which completeLoad() recognises an answer to a load that is
  // no longer current.
  const std::uint64_t generation = ++ad.loadGeneration_;
  const std::int64_t now = nowLocked();
  if (!initialized_ || ad.unitId().empty()) {
    std::string message = initialized_ ? kInvalidUnit : kNotInitialized;
    scheduleLocked(now + kCallbackDelayMicros,
                   [this, self, generation, message] { completeLoad(self, generation, false, message); });
    return;
  }
  const AdUnitBehaviour behaviour = config_.behaviourFor(ad.unitId());
  // The jitter is drawn before the fill and only when configured, so changing this order changes
  // what a given random sequence produces.
  const std::int64_t latencyMs =
      behaviour.latencyMs + (behaviour.latencyJitterMs > 0 ? random_.rangeInclusive(0, behaviour.latencyJitterMs) : 0);
  const bool filled = random_.nextDouble() < behaviour.fillRate;
  scheduleLocked(now + latencyMs * 1000,
                 [this, self, generation, filled] { completeLoad(self, generation, filled, filled ? "" : kNoFill); });
}

// The new state is set before the handlers fire, so a handler of onAdLoaded can show the ad
// straight away. The lock is released first, since showing takes it again.
void AdNetwork::completeLoad(const std::shared_ptr<AdObject>& ad, std::uint64_t generation, bool filled,
                             std::string message) {
  {
    std::lock_guard lock(mutex_);
    if (ad->loadGeneration_ != generation || ad->state_ != AdLoadState::Loading) return;
    ad->state_ = filled ? AdLoadState::Loaded : AdLoadState::NotLoaded;
  }
  if (filled) {
    ad->onAdLoaded.fire();
  } else {
    ad->onAdFailedToLoad.fire(message);
  }
}

void AdNetwork::setBannerVisible(BannerView& banner, bool visible) {
  std::lock_guard lock(mutex_);
  banner.visible_ = visible;
}

bool AdNetwork::bannerVisible(const BannerView& banner) const {
  std::lock_guard lock(mutex_);
  return banner.visible_;
}

// The list holds plain pointers that are read under the lock, so a banner must be forgotten before
// it is destroyed.
void AdNetwork::registerBanner(BannerView* banner) {
  std::lock_guard lock(mutex_);
  banners_.push_back(banner);
}

void AdNetwork::forgetBanner(BannerView* banner) {
  std::lock_guard lock(mutex_);
  std::erase(banners_, banner);
}

// Unlike a rewarded ad, an interstitial that cannot be shown is ignored without an event. The
// overlay shares ownership, so the ad lives at least as long as it is on screen.
void AdNetwork::showInterstitial(InterstitialAd& ad) {
  std::shared_ptr<InterstitialAd> self = std::static_pointer_cast<InterstitialAd>(ad.shared_from_this());
  std::lock_guard lock(mutex_);
  if (stopping_ || ad.state_ != AdLoadState::Loaded || overlay_) return;
  ad.state_ = AdLoadState::Showing;
  const std::int64_t now = nowLocked();
  overlay_ = Overlay{self, now, config_.interstitialSeconds, false, std::nullopt};
  scheduleLocked(now + kCallbackDelayMicros, [self] { self->onAdOpening.fire(); });
}

void AdNetwork::showRewarded(RewardedAd& ad) {
  std::shared_ptr<RewardedAd> self = std::static_pointer_cast<RewardedAd>(ad.shared_from_this());
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  const std::int64_t now = nowLocked();
  const char* failure = nullptr;
  // The ad's own state is checked before the overlay, so showing the same ad twice reports that it
  // was already shown, not that another ad is up.
  if (ad.state_ == AdLoadState::Showing || ad.state_ == AdLoadState::Used) {
    failure = kAlreadyShown;
  } else if (ad.state_ != AdLoadState::Loaded) {
    failure = kNotReady;
  } else if (overlay_) {
    failure = kAnotherAdUp;
  }
  if (failure) {
    std::string message = failure;
    scheduleLocked(now + kCallbackDelayMicros, [self, message] { self->onAdFailedToShow.fire(message); });
    return;
  }
  ad.state_ = AdLoadState::Showing;
  overlay_ = Overlay{self, now, config_.rewardedSeconds, false, std::nullopt};
  scheduleLocked(now + kCallbackDelayMicros, [self] { self->onAdOpening.fire(); });
  // The reward is due no earlier than the opening event. With a length of 0 both fall 1000
  // microseconds from now, and the opening goes first because it was scheduled first.
  const std::int64_t rewardAt = now + std::max(secondsToMicros(config_.rewardedSeconds), kCallbackDelayMicros);
  // The key is kept so that close() can withdraw a reward that has not been earned.
  overlay_->rewardEvent = scheduleLocked(rewardAt, [this, self] { deliverReward(self); });
}

void AdNetwork::deliverReward(const std::shared_ptr<RewardedAd>& ad) {
  {
    std::lock_guard lock(mutex_);
    // The overlay may already be closed, or belong to another ad, when the reward arrives. It is
    // then left untouched, and the reward is still fired.
    if (overlay_ && overlay_->ad == ad) {
      overlay_->rewardDelivered = true;
      overlay_->rewardEvent.reset();
    }
  }
  ad->onUserEarnedReward.fire(Reward{"coins", 1});
}

// A rewarded ad can be closed at any time, at the price of its reward; an interstitial must first
// run its full length.
bool AdNetwork::overlayCloseableLocked(std::int64_t now) const {
  if (!overlay_) return false;
  if (overlay_->ad->format() == AdFormat::Rewarded) return true;
  return now - overlay_->shownAtMicros >= secondsToMicros(overlay_->lengthSeconds);
}

std::optional<AdOverlayState> AdNetwork::overlay() const {
  std::lock_guard lock(mutex_);
  if (!overlay_) return std::nullopt;
  const std::int64_t now = nowLocked();
  const double elapsed = static_cast<double>(now - overlay_->shownAtMicros) / 1e6;
  AdOverlayState state;
  state.format = overlay_->ad->format();
  state.unitId = overlay_->ad->unitId();
  state.lengthSeconds = overlay_->lengthSeconds;
  state.secondsLeft = std::max(overlay_->lengthSeconds - elapsed, 0.0);
  state.closeButton = overlayCloseableLocked(now);
  state.rewardEarned = overlay_->rewardDelivered;
  return state;
}

bool AdNetwork::close() {
  std::optional<Overlay> closing;
  {
    std::lock_guard lock(mutex_);
    const std::int64_t now = nowLocked();
    if (stopping_ || !overlayCloseableLocked(now)) return false;
    // Taking the overlay out under the lock frees the screen for the next ad, and a second close()
    // finds nothing to close. The local copy is released after the lock.
    closing.swap(overlay_);
    closing->ad->state_ = AdLoadState::Used;
    // Closed before its full length: the reward is forfeited. Closed after it
    // but before the reward event went out (same frame): it still goes out,
    // ahead of the closed event.
    if (closing->rewardEvent && now - closing->shownAtMicros < secondsToMicros(closing->lengthSeconds)) {
      events_.erase(*closing->rewardEvent);
    }
    std::shared_ptr<AdObject> ad = closing->ad;
    scheduleLocked(now + kCallbackDelayMicros, [ad] {
      if (ad->format() == AdFormat::Rewarded) {
        static_cast<RewardedAd&>(*ad).onAdClosed.fire();
      } else {
        static_cast<InterstitialAd&>(*ad).onAdClosed.fire();
      }
    });
  }
  return true;
}

// Applies the full length to both formats, so a rewarded ad closed this way keeps its reward. The
// lock must be released before close(), which takes it itself and checks again.
bool AdNetwork::closeIfEnded() {
  {
    std::lock_guard lock(mutex_);
    if (!overlay_ || nowLocked() - overlay_->shownAtMicros < secondsToMicros(overlay_->lengthSeconds)) return false;
  }
  return close();
}

// The overlay stays up after the tap; only the leaving event is scheduled.
bool AdNetwork::tapOverlay() {
  std::lock_guard lock(mutex_);
  if (stopping_ || !overlay_ || overlay_->ad->format() != AdFormat::Interstitial) return false;
  auto ad = std::static_pointer_cast<InterstitialAd>(overlay_->ad);
  scheduleLocked(nowLocked() + kCallbackDelayMicros, [ad] { ad->onAdLeavingApplication.fire(); });
  return true;
}

std::vector<BannerState> AdNetwork::visibleBanners() const {
  std::lock_guard lock(mutex_);
  std::vector<BannerState> visible;
  for (const BannerView* banner : banners_) {
    if (banner->visible_ && banner->state_ == AdLoadState::Loaded) {
      visible.push_back(BannerState{banner->unitId(), banner->size(), banner->position()});
    }
  }
  return visible;
}

bool AdNetwork::tapBanner() {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  // The search runs from the banner registered last to the first, and the first one that is
  // visible and loaded takes the tap.
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
    BannerView* banner = *it;
    if (!banner->visible_ || banner->state_ != AdLoadState::Loaded) continue;
    // Gives null for a banner whose last owner has let go but which is still listed; it is passed
    // over, as the events need an owner.
    auto self = std::static_pointer_cast<BannerView>(banner->weak_from_this().lock());
    if (!self) continue;
    const std::int64_t now = nowLocked();
    // Steps of 1000 microseconds fix the order: opening, leaving the application, closed.
    scheduleLocked(now + kCallbackDelayMicros, [self] { self->onAdOpening.fire(); });
    scheduleLocked(now + 2 * kCallbackDelayMicros, [self] { self->onAdLeavingApplication.fire(); });
    scheduleLocked(now + 3 * kCallbackDelayMicros, [self] { self->onAdClosed.fire(); });
    return true;
  }
  return false;
}

}  // namespace sdk
