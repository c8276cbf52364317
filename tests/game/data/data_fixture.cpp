/*
 * Builds the App, game data and database that the data tests run on, and reads single values back
 * with SQL. open() starts an App on the fixture's directory and adds the game-data holder, then
 * the database controller; close() drops the App but leaves the directory, so another open() finds
 * the same files. startUp() is a separate step, which lets a test act before the stores are
 * loaded.
 */
#include "data_fixture.h"

#include "engine/app_options.h"
#include "game/data/data_achieve.h"
#include "game/data/data_free_modes.h"
#include "game/data/data_heroes.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "game/data/data_player.h"
#include "game/data/game_stores.h"

namespace velkan::testing {

GameConfigData smallGameData() {
  GameConfigData data;
  for (int32_t id = 1; id <= 3; ++id) {
    HeroConfig hero;
    hero.id = id;
    hero.name = "Hero" + std::to_string(id);
    data.heroesConfig.push_back(hero);
  }
  for (int32_t chapter = 1; chapter <= 2; ++chapter) {
    ChapterConfig config;
    config.chapter = chapter;
    config.heroId = chapter + 2;
    for (int32_t n = 1; n <= 4; ++n) {
      LevelConfig level;
      // Chapter 2 with n = 3 gives level 203. The same record goes into the chapter's list and
      // into the map keyed by level.
      level.level = chapter * 100 + n;
      level.mapId = n;
      config.levels.push_back(level);
      data.levelConfigs[level.level] = level;
    }
    data.chapterConfigs.push_back(config);
  }
  AchieveConfig levelPass;
  levelPass.type = 1;
  levelPass.countType = AchieveCountType::BIG;
  // The goals are level numbers: reaching 103 earns 10 gems and reaching 203 earns 20. The two
  // achievements below have no tiers, so they only count.
  levelPass.subList = {{0, "a", "a", 103, 10}, {1, "b", "b", 203, 20}};
  AchieveConfig heroes;
  heroes.type = 2;
  heroes.countType = AchieveCountType::BIG;
  AchieveConfig upgrades;
  upgrades.type = 6;
  upgrades.countType = AchieveCountType::SUM;
  data.AchievesConfig = {levelPass, heroes, upgrades};
  return data;
}

void DataFixture::open(std::optional<GameConfigData> data) {
  engine::AppOptions options;
  options.dataDir = dir_.path();
  options.headless = true;
  options.seed = 7;
  options.settings.set("server", "http://127.0.0.1:9");  // nothing listens: no login succeeds
  app_ = std::make_unique<engine::App>(options);
  // The data is kept in the fixture as well, and a call without an argument goes back to the small
  // set even after a test used its own.
  data_ = data ? std::move(*data) : smallGameData();
  engine::GameObject& root = app_->createObject("Main");
  root.addComponent<VelkanGameConfig>(data_);
  root.addComponent<DBController>();
}

void DataFixture::close() { app_.reset(); }

void DataFixture::startUp() { startGameStores(); }

int64_t DataFixture::count(const std::string& sql) {
  SQLite::Statement query(db(), sql);
  // -1 stands for no row, which keeps a missing row apart from a stored 0.
  return query.executeStep() ? query.getColumn(0).getInt64() : -1;
}

std::string DataFixture::text(const std::string& sql) {
  SQLite::Statement query(db(), sql);
  return query.executeStep() ? query.getColumn(0).getString() : "<no row>";
}

}  // namespace velkan::testing
