#pragma once
// Fixture of the battle tests: a headless App in a fresh data directory with
// the long-lived controllers a fight talks to (game data, database,
// reporting, analytics, sound and, when asked, ads) and the stores started,
// the framework's roster, and the real "Velkan_Battle" scene. Each frame is
// one fixed step. Both players are played by scripts (CPU input
// controllers) that a test writes, so a fight goes the way the test needs.

#include <gtest/gtest.h>

#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "fight/records/fight_globals.h"
#include "fight/session/fight_session.h"
#include "fight/sim/fight_sim.h"
#include "fight/session/input_controller.h"
#include "game/battle/velkan_battle.h"
#include "game/battle/velkan_battle_scene.h"
#include "sdk/analytics/analytics_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scripted_input.h"

namespace battle_test {

using test_support::ScriptedInput;

// Walks at the opponent and punches: wins every round by knock-out against
// a fighter that stands still.
fight::InputCommand aggressor(fight::FightSim& sim, int player);

struct BattleOptions {
  double stepSeconds = 1.0 / 60.0;
  bool ads = false;
  std::map<std::string, std::string> settings;
  // Where the data lives; empty: a fresh temporary directory.
  std::filesystem::path dataDir = {};
};

class BattleTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Starts the App (in a fresh data directory), the controllers, the stores
  // and the roster.
  void open(const BattleOptions& options = {});
  // The fight the selection screens would set up: heroes and stage by id,
  // both players under scripts.
  void configure(int p1Hero, int p2Hero, int stage = 1, fight::GameMode mode = fight::GameMode::StoryMode,
                 int levelCode = 0);
  // Loads the battle scene and runs its first frames until the driver has
  // started; the scripts then drive both players.
  void loadBattle();
  void step(int frames = 1) { app->runFrames(static_cast<std::uint64_t>(frames)); }
  bool runUntil(const std::function<bool()>& done, int maxFrames) {
    return app->runUntil(done, static_cast<std::uint64_t>(maxFrames));
  }
  // Runs until the attempt is over (gameState Complete) or the revive panel shows.
  bool runToFightEnd(int maxFrames = 60 * 60 * 8);
  bool revivePanelShown() const;

  velkan::VelkanBattle& battle() { return *velkan::VelkanBattle::instance; }
  fight::GlobalConfig& config() { return fight::FightGlobals::getInstance().config; }
  fight::FightGlobals& globals() { return fight::FightGlobals::getInstance(); }
  fight::FightSim& sim() { return globals().session->sim(); }
  // Sets a fighter's life in the simulation (and the records that follow it).
  void setLife(int player, int life);

  // Rows of a query's first column as integers.
  std::vector<long long> column(const std::string& sql);
  long long count(const std::string& sql);
  std::vector<std::string> texts(const std::string& sql);
  // Players' scripts: player `winner` attacks, the other stands still.
  void letWin(int winner);
  // Analytics events sent so far, by name.
  std::vector<std::string> analyticsNames();
  std::vector<sdk::AnalyticsEvent> analytics();

  // A fresh data directory for every open().
  std::unique_ptr<test_support::TempDir> dir;
  engine::LogCapture log;
  std::unique_ptr<engine::App> app;
  ScriptedInput* p1Script = nullptr;
  ScriptedInput* p2Script = nullptr;
};

}  // namespace battle_test
