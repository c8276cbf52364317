/*
 * Connects the ad network to the running App: it builds the configuration from the settings,
 * supplies the App's real clock and starts a task that passes the time on each frame. The service
 * shares ownership of the network, while the task and the teardown hook hold weak pointers, so
 * neither keeps it alive. The constructor uses the current App, which must therefore exist first.
 */
#include "sdk/ads/ad_network_service.h"

#include <string>
#include <string_view>

#include "engine/app.h"
#include "engine/app_settings.h"
#include "engine/random.h"
#include "engine/task.h"

namespace sdk {

namespace {

constexpr std::string_view kLatencyKey = "ads.latency_ms";
constexpr std::string_view kJitterKey = "ads.latency_jitter_ms";
constexpr std::string_view kFillKey = "ads.fill_rate";

// One handshake per frame, in the task pass, for as long as the App runs.
engine::Task handshakeEveryFrame(std::weak_ptr<AdNetwork> weakNetwork) {
  while (true) {
    co_await engine::nextFrame();
    // Locked anew each frame and released at the end of the pass, so the task owns nothing while
    // it is suspended. It ends once the network is gone or stopped.
    std::shared_ptr<AdNetwork> network = weakNetwork.lock();
    if (!network || network->isStopped()) co_return;
    network->deliverUntil(engine::App::current().clocks().realMicros());
  }
}

// "ads.fill_rate.<unit>" -> "<unit>"; empty when `key` is not of that form.
std::string_view unitSuffix(std::string_view key, std::string_view prefix) {
  // The length test comes first so that the character after the prefix exists; it also turns away
  // "ads.fill_rate." with nothing behind the dot.
  if (key.size() <= prefix.size() + 1 || key.substr(0, prefix.size()) != prefix || key[prefix.size()] != '.') {
    return {};
  }
  return key.substr(prefix.size() + 1);
}

}  // namespace

AdNetworkConfig AdNetworkService::configFrom(const engine::AppSettings& settings) {
  AdNetworkConfig config;
  config.defaults.latencyMs = static_cast<int>(settings.getInt(kLatencyKey, config.defaults.latencyMs));
  config.defaults.latencyJitterMs = static_cast<int>(settings.getInt(kJitterKey, config.defaults.latencyJitterMs));
  config.defaults.fillRate = settings.getDouble(kFillKey, config.defaults.fillRate);
  config.interstitialSeconds = settings.getDouble("ads.interstitial_seconds", config.interstitialSeconds);
  config.rewardedSeconds = settings.getDouble("ads.rewarded_seconds", config.rewardedSeconds);
  // Runs after the defaults are read, because they serve as fallbacks here. Several keys for one
  // unit fill the same entry, and values without a key stay unset.
  for (const auto& [key, value] : settings.all()) {
    if (auto unit = unitSuffix(key, kLatencyKey); !unit.empty()) {
      config.units[std::string(unit)].latencyMs = static_cast<int>(settings.getInt(key, config.defaults.latencyMs));
    } else if (auto unit = unitSuffix(key, kJitterKey); !unit.empty()) {
      config.units[std::string(unit)].latencyJitterMs =
          static_cast<int>(settings.getInt(key, config.defaults.latencyJitterMs));
    } else if (auto unit = unitSuffix(key, kFillKey); !unit.empty()) {
      config.units[std::string(unit)].fillRate = settings.getDouble(key, config.defaults.fillRate);
    }
  }
  return config;
}

AdNetworkService::AdNetworkService() {
  engine::App& app = engine::App::current();
  network_ = AdNetwork::create(configFrom(app.settings()), engine::Random::forPurpose("ads"),
                               [&app] { return app.clocks().realMicros(); });
  std::weak_ptr<AdNetwork> weak = network_;
  app.addTeardownHook([weak] {
    if (auto network = weak.lock()) network->stop();
  });
  app.startTask(handshakeEveryFrame(weak));
}

AdNetworkService::~AdNetworkService() {
  // Others may still hold the pointer from currentShared(), so the thread is stopped here and does
  // not wait for the last owner.
  if (network_) network_->stop();
}

AdNetwork& AdNetworkService::current() { return *currentShared(); }

std::shared_ptr<AdNetwork> AdNetworkService::currentShared() {
  return engine::App::current().singletons().get<AdNetworkService>().shared();
}

}  // namespace sdk
