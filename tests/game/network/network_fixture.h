// NetworkFixture: a headless App over a fresh data directory whose server
// address is an in-process scriptable HTTP server, with the game-data holder
// and the database controller on one root and the player record loaded, as
// the menu scene has them before the login. Tests add the controller they
// look at and step frames of a chosen length.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "game/data/server_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace velkan::testing {

// A server clock that reads what the test sets.
class FixedServerClock : public ServerClock {
 public:
  engine::DateTime now;
  engine::DateTime serverNow() const override { return now; }
};

class NetworkFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the App with `serverUrl` as the base address (the test server's
  // by default) and opens the database.
  void open(const std::string& serverUrl = "");

  template <class T>
  T& add(const std::string& name) {
    return app->createObject(name).addComponent<T>();
  }

  // Frames until `done` holds; fails the test when it never does.
  void runUntil(const std::function<bool()>& done, std::uint64_t maxFrames = 2000);
  // Game seconds at each frame in which the log gained a line starting with
  // `prefix`, while running `frames` frames.
  std::vector<double> timesOfLines(const std::string& prefix, std::uint64_t frames);

  std::int64_t count(const std::string& sql);

  test_support::TempDir dir;
  test_support::TestHttpServer server;
  engine::LogCapture log;
  std::unique_ptr<engine::App> app;
  FixedServerClock serverClock;
};

engine::DateTime at(const char* text);

}  // namespace velkan::testing
