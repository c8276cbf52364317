/*
 * Keeps achievement progress and claim positions in t_achieve and in the items map. initTables has
 * to come before initData, which loads the rows and adds a zero row for each configured type
 * without one, so that the later updates find a row. Post and Claim write the database first and
 * the map second, so a failing statement leaves both as they were. A rollback by an outer
 * transaction does not reach the map; the caller must restore it.
 */
#include "game/data/data_achieve.h"

#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "engine/log.h"
#include "game/config/velkan_game_config.h"
#include "game/data/db_controller.h"

namespace velkan {

DataAchieve& DataAchieve::getInstance() { return engine::App::current().singletons().get<DataAchieve>(); }

bool DataAchieve::initTables() {
  DBController::con().exec(
      "CREATE TABLE IF NOT EXISTS t_achieve (id INTEGER PRIMARY KEY, progress INT DEFAULT 0, claim_idx INT "
      "DEFAULT 0)");
  return true;
}

void DataAchieve::initData() {
  SQLite::Database& db = DBController::con();
  {
    // The enclosing block finishes this SELECT before the inserts below use the same connection.
    SQLite::Statement rows(db, "SELECT id, progress, claim_idx FROM t_achieve");
    while (rows.executeStep()) {
      DataAchieveItem item{rows.getColumn(0).getInt(), rows.getColumn(1).getInt(), rows.getColumn(2).getInt()};
      items[item.type] = item;
    }
  }
  for (const AchieveConfig& config : VelkanGameConfig::config().AchievesConfig) {
    if (items.count(config.type) != 0) continue;
    SQLite::Statement insert(db, "INSERT INTO t_achieve (id, progress, claim_idx) VALUES (?, 0, 0)");
    insert.bind(1, config.type);
    insert.exec();
    items[config.type] = DataAchieveItem{config.type, 0, 0};
  }
}

const DataAchieveItem* DataAchieve::getItem(int32_t type) const {
  auto it = items.find(type);
  return it == items.end() ? nullptr : &it->second;
}

void DataAchieve::Post(AchieveType type, int32_t valOrDelta) { Post(static_cast<int32_t>(type), valOrDelta); }

void DataAchieve::Post(int32_t type, int32_t valOrDelta) {
  for (const AchieveConfig& config : VelkanGameConfig::config().AchievesConfig) {
    if (config.type != type) continue;
    auto it = items.find(type);
    if (it == items.end()) {
      engine::Log::warning("DataAchieve.Post: no progress loaded for type " + std::to_string(type));
      continue;
    }
    DataAchieveItem& item = it->second;
    int32_t progress = item.progress;
    switch (config.countType) {
      case AchieveCountType::BIG:
        // Keeps the highest value: at progress 5 a post of 3 changes nothing and a post of 8 gives
        // 8.
        if (valOrDelta > progress) progress = valOrDelta;
        break;
      case AchieveCountType::SMALL:
        // Progress 0 is no value yet: the first value posted is the smallest so far.
        if (progress == 0 || valOrDelta < progress) progress = valOrDelta;
        break;
      case AchieveCountType::SUM:
        // Only here is the value a delta: progress 7 and a post of 3 give 10. The sum is formed in
        // 64 bits because overflow of a signed 32-bit addition is undefined.
        progress = static_cast<int32_t>(static_cast<int64_t>(progress) + valOrDelta);
        break;
    }
    if (progress == item.progress) continue;
    SQLite::Statement update(DBController::con(), "UPDATE t_achieve SET progress = ? WHERE id = ?");
    update.bind(1, progress);
    update.bind(2, type);
    update.exec();
    item.progress = progress;
  }
}

bool DataAchieve::Claim(int32_t type, int32_t idx) {
  auto it = items.find(type);
  if (it == items.end()) return false;
  // A repeated claim stops here: once tier 0 is claimed claimIdx is 1, so a second call with 0
  // writes nothing. The goal is not looked at; AchieveClaim::claim checks it beforehand.
  if (idx != it->second.claimIdx) return false;
  SQLite::Statement update(DBController::con(), "UPDATE t_achieve SET claim_idx = ? WHERE id = ?");
  update.bind(1, idx + 1);
  update.bind(2, type);
  update.exec();
  it->second.claimIdx = idx + 1;
  return true;
}

}  // namespace velkan
