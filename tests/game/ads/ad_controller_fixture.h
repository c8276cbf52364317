#pragma once
// Fixture of the ad controller tests: a headless App in a fresh data
// directory whose frames last 1/8 s (so game milliseconds add up exactly),
// the simulated ad network with a fixed latency and full fill unless a test
// sets otherwise, a recorder of the controller's analytics and a log whose
// lines are stamped with the game time of the frame they appeared in.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "engine/time.h"
#include "game/ads/ad_analytics.h"
#include "game/ads/ad_controller.h"
#include "game/data/data_player.h"
#include "game/config/velkan_game_config.h"
#include "game/data/db_controller.h"
#include "game/data/game_stores.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_network_service.h"
#include "tests/support/temp_dir.h"

namespace ads_test {

constexpr double kFrameSeconds = 0.125;
constexpr int kFramesPerSecond = 8;

struct RecordingAnalytics : velkan::AdAnalytics {
  std::vector<std::string> events;
  void adFailToLoad(const std::string& name, std::int32_t cnt) override {
    events.push_back("adFailToLoad " + name + " " + std::to_string(cnt));
  }
  void bannerAd(const std::string& name) override { events.push_back("bannerAd " + name); }
};

struct StampedLine {
  double gameSeconds;
  std::string text;
};

class AdControllerTest : public ::testing::Test {
 protected:
  // Settings on top of the fixture's network defaults (100 ms, no jitter,
  // full fill).
  void makeApp(const std::map<std::string, std::string>& settings = {}) {
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.seed = 1;
    options.headless = true;
    options.headlessFrameSeconds = kFrameSeconds;
    options.settings.set("ads.latency_ms", "100");
    options.settings.set("ads.latency_jitter_ms", "0");
    for (const auto& [key, value] : settings) options.settings.set(key, value);
    app = std::make_unique<engine::App>(std::move(options));
  }

  velkan::AdController& addController() {
    engine::GameObject& root = app->createObject("AdController");
    root.setSurviveSceneLoad(true);
    auto& controller = root.addComponent<velkan::AdController>();
    controller.setAnalytics(&analytics);
    return controller;
  }

  // The App with a controller that has run its first frame.
  velkan::AdController& startController(const std::map<std::string, std::string>& settings = {}) {
    makeApp(settings);
    velkan::AdController& controller = addController();
    step(1);
    return controller;
  }

  sdk::AdNetwork& network() { return sdk::AdNetworkService::current(); }

  // Opens the player's database and sets the remove-ads flag.
  void setRemoveAds(bool on) {
    if (!velkan::DBController::instance) {
      engine::GameObject& root = app->createObject("DBController");
      root.addComponent<velkan::VelkanGameConfig>(velkan::GameConfigData{});
      root.addComponent<velkan::DBController>();
      velkan::startGameStores();
    }
    velkan::DataPlayer::getInstance().setIsRmAd(on);
  }

  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      app->stepFrame();
      stampNewLines();
    }
  }
  void stepSeconds(double seconds) { step(static_cast<int>(seconds * kFramesPerSecond + 0.5)); }
  // Steps until `text` has been logged (true) or `maxFrames` have passed.
  bool stepUntilLogged(const std::string& text, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (countStamped(text) > 0) return true;
      step(1);
    }
    return countStamped(text) > 0;
  }

  // Game times at which `text` appeared, in order.
  std::vector<double> timesOf(const std::string& text) const {
    std::vector<double> times;
    for (const auto& line : stamped)
      if (line.text == text) times.push_back(line.gameSeconds);
    return times;
  }
  std::size_t countStamped(const std::string& text) const { return timesOf(text).size(); }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& line : stamped) out.push_back(line.text);
    return out;
  }

  test_support::TempDir dir;
  engine::LogCapture log;
  RecordingAnalytics analytics;
  std::vector<StampedLine> stamped;
  std::unique_ptr<engine::App> app;

 private:
  void stampNewLines() {
    const auto lines = log.lines();
    for (std::size_t i = seen_; i < lines.size(); ++i) stamped.push_back({engine::Time::time(), lines[i].text});
    seen_ = lines.size();
  }
  std::size_t seen_ = 0;
};

}  // namespace ads_test
