// DataFixture: a headless App over a fresh temporary data directory with the game-data holder
// and the database controller on one root, as the menu scene creates them. Tests choose the
// game data (a small in-code set by default) and reopen the App to see what a restart sees.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "engine/game_object.h"
#include "game/config/velkan_game_config.h"
#include "game/data/db_controller.h"
#include "tests/support/temp_dir.h"

namespace velkan::testing {

// Three heroes, two chapters, a BIG level-pass achievement, a BIG hero count and a SUM
// upgrade counter: enough to show every store rule.
GameConfigData smallGameData();

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void TearDown() override { close(); }

  // Starts an App on the same data directory; `data` replaces the default game data.
  void open(std::optional<GameConfigData> data = std::nullopt);
  void close();
  void reopen(std::optional<GameConfigData> data = std::nullopt) {
    close();
    open(std::move(data));
  }
  // The game's start-up of the stores (startGameStores), as its first frame runs it.
  void startUp();

  SQLite::Database& db() { return DBController::con(); }
  int64_t count(const std::string& sql);
  std::string text(const std::string& sql);

  test_support::TempDir dir_;
  std::unique_ptr<engine::App> app_;
  GameConfigData data_;
};

}  // namespace velkan::testing
