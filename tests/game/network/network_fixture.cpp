/*
 * Builds and tears down the App that the network tests step by hand, with its server address
 * pointing at a local test server. open() can be called again within a test: it replaces the App
 * but keeps the data directory, so stored rows outlive the restart. The other helpers step that
 * App, watch its log or query its database.
 */
#include "network_fixture.h"

#include "engine/time.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/game_stores.h"

namespace velkan::testing {

engine::DateTime at(const char* text) { return *engine::DateTime::parse(text); }

void NetworkFixture::SetUp() { open(); }

void NetworkFixture::TearDown() {
  // The clock is a member of this fixture, so the global pointer must be cleared before the
  // fixture goes away.
  if (ServerClock::current() == &serverClock) ServerClock::setCurrent(nullptr);
  app.reset();
}

void NetworkFixture::open(const std::string& serverUrl) {
  // The old App must be gone before the new one is built; the assignment below alone would have
  // both alive for a moment.
  app.reset();
  engine::AppOptions options;
  options.dataDir = dir.path();
  options.headless = true;
  options.seed = 11;
  options.settings.set("server", serverUrl.empty() ? server.baseUrl() : serverUrl);
  app = std::make_unique<engine::App>(options);
  engine::GameObject& root = app->createObject("Main");
  root.addComponent<VelkanGameConfig>(GameConfigData{});
  root.addComponent<DBController>();
  startGameStores();
}

void NetworkFixture::runUntil(const std::function<bool()>& done, std::uint64_t maxFrames) {
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_TRUE(app->runUntil(done, maxFrames)) << "condition not reached in " << maxFrames << " frames";
}

std::vector<double> NetworkFixture::timesOfLines(const std::string& prefix, std::uint64_t frames) {
  auto lines = [&] {
    std::size_t n = 0;
    for (auto level : {engine::LogLevel::Info, engine::LogLevel::Warning, engine::LogLevel::Error})
      n += log.startingWith(level, prefix).size();
    return n;
  };
  std::vector<double> times;
  std::size_t seen = lines();
  for (std::uint64_t i = 0; i < frames; ++i) {
    app->stepFrame();
    // Lines logged before the call are not counted, and two new lines in one frame give that
    // frame's time twice.
    for (std::size_t now = lines(); seen < now; ++seen) times.push_back(engine::Time::time());
  }
  return times;
}

std::int64_t NetworkFixture::count(const std::string& sql) { return DBController::con().execAndGet(sql).getInt64(); }

}  // namespace velkan::testing
