/*
 * Stores the owned heroes and their upgrade levels in two tables, mirrored in heroIds and
 * dataUpgrades. initData loads both, makes sure the default hero is owned and adds the upgrade
 * rows that configured heroes lack; after that, unlockHero and Upgrade write the database first
 * and the mirror second. Both post totals, not differences, to DataAchieve, whose items must be
 * loaded before initData runs, or the post for the default hero is skipped.
 */
#include "game/data/data_heroes.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_achieve.h"
#include "game/data/db_controller.h"
#include "game/data/db_transaction.h"

namespace velkan {

DataHeroes& DataHeroes::getInstance() { return engine::App::current().singletons().get<DataHeroes>(); }

bool DataHeroes::initTables() {
  SQLite::Database& db = DBController::con();
  db.exec("CREATE TABLE IF NOT EXISTS t_hero (hero_id INT PRIMARY KEY)");
  db.exec("CREATE TABLE IF NOT EXISTS t_hero_upgrade (hero_id INT, type INT, level INT)");
  return true;
}

void DataHeroes::initData() {
  SQLite::Database& db = DBController::con();
  {
    SQLite::Statement rows(db, "SELECT hero_id FROM t_hero");
    while (rows.executeStep()) {
      const int32_t id = rows.getColumn(0).getInt();
      if (!hasHero(id)) heroIds.push_back(id);
    }
  }
  // Inserts and posts on the first start only; later the hero is among the rows just loaded and
  // the call returns at once.
  unlockHero(DEFAULT_HERO_ID);

  // Holds the pairs that have a row. t_hero_upgrade has no unique key, so inserting a pair twice
  // would succeed and leave two rows.
  std::set<std::pair<int32_t, int32_t>> stored;
  {
    SQLite::Statement rows(db, "SELECT hero_id, type, level FROM t_hero_upgrade");
    while (rows.executeStep()) {
      const int32_t heroId = rows.getColumn(0).getInt();
      const int32_t type = rows.getColumn(1).getInt();
      DataHeroUpgradeItem& item = dataUpgrades[heroId];
      item.heroId = heroId;
      item.setLevel(static_cast<HeroUpgradeType>(type), rows.getColumn(2).getInt());
      stored.insert({heroId, type});
    }
  }
  // A single transaction covers all default rows, so a failure part way leaves none of them
  // behind.
  DbTransaction tx(db, "hero_upgrade_defaults");
  for (const HeroConfig& hero : VelkanGameConfig::config().GetHeroesConfig()) {
    // Creates the entry if the hero has no row yet; getUpgradeLevel throws for a hero without one.
    DataHeroUpgradeItem& item = dataUpgrades[hero.id];
    item.heroId = hero.id;
    for (HeroUpgradeType type : kHeroUpgradeTypes) {
      if (stored.count({hero.id, static_cast<int32_t>(type)}) != 0) continue;
      SQLite::Statement insert(db, "INSERT INTO t_hero_upgrade (hero_id, type, level) VALUES (?, ?, 1)");
      insert.bind(1, hero.id);
      insert.bind(2, static_cast<int32_t>(type));
      insert.exec();
      stored.insert({hero.id, static_cast<int32_t>(type)});
    }
  }
  tx.commit();
}

bool DataHeroes::hasHero(int32_t heroId) const {
  return std::find(heroIds.begin(), heroIds.end(), heroId) != heroIds.end();
}

void DataHeroes::unlockHero(int32_t heroId) {
  if (hasHero(heroId)) return;
  SQLite::Statement insert(DBController::con(), "INSERT INTO t_hero (hero_id) VALUES (?)");
  insert.bind(1, heroId);
  insert.exec();
  heroIds.push_back(heroId);
  // Comes after push_back so that the count includes the new hero: with two owned, unlocking a
  // third posts 3.
  DataAchieve::getInstance().Post(AchieveType::BUY_HERO, static_cast<int32_t>(heroIds.size()));
}

int32_t DataHeroes::getUpgradeLevel(int32_t heroId, HeroUpgradeType type) const {
  auto it = dataUpgrades.find(heroId);
  if (it == dataUpgrades.end())
    throw std::out_of_range("DataHeroes: hero " + std::to_string(heroId) + " is not configured");
  return it->second.getLevel(type);
}

void DataHeroes::Upgrade(int32_t heroId, HeroUpgradeType type) {
  // Reading the level first makes an unknown hero throw before anything is written.
  const int32_t level = getUpgradeLevel(heroId, type) + 1;
  SQLite::Statement update(DBController::con(), "UPDATE t_hero_upgrade SET level = ? WHERE hero_id = ? AND type = ?");
  update.bind(1, level);
  update.bind(2, heroId);
  update.bind(3, static_cast<int32_t>(type));
  update.exec();
  dataUpgrades[heroId].setLevel(type, level);
  int32_t total = 0;
  for (const auto& [id, item] : dataUpgrades) {
    // Level 1 is the starting level, so only the steps above it count: levels 3, 1 and 2 add 2 + 0
    // + 1 = 3.
    for (const auto& [kind, value] : item.levels) total += value - 1;
  }
  DataAchieve::getInstance().Post(AchieveType::BUY_UPGRADE, total);
}

}  // namespace velkan
