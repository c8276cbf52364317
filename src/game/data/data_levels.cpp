/*
 * Keeps one row per won level and a map of the same rows that answers the star, pass and unlock
 * questions. initData fills the map, and Pass is the way in for a result: it drops one that brings
 * no more stars, updates a known level through UpdateDb or inserts a new one. The table is written
 * before the map, so a failed write leaves the map as it was.
 */
#include "game/data/data_levels.h"

#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "engine/date_time.h"
#include "engine/time.h"
#include "game/data/data_achieve.h"
#include "game/data/db_controller.h"

namespace velkan {

DataLevels& DataLevels::getInstance() { return engine::App::current().singletons().get<DataLevels>(); }

bool DataLevels::initTables() {
  DBController::con().exec(
      "CREATE TABLE IF NOT EXISTS t_level (level INTEGER PRIMARY KEY, star INT DEFAULT 0, score INT DEFAULT 0, "
      "rounds_result STRING DEFAULT '', update_time DATETIME NOT NULL)");
  return true;
}

void DataLevels::initData() {
  SQLite::Statement rows(DBController::con(), "SELECT level, star, score FROM t_level");
  while (rows.executeStep()) {
    DataLevel item;
    item.level = rows.getColumn(0).getInt();
    item.star = rows.getColumn(1).getInt();
    item.score = rows.getColumn(2).getInt();
    items[item.level] = item;
  }
}

const DataLevel* DataLevels::getItem(int32_t level) const {
  auto it = items.find(level);
  return it == items.end() ? nullptr : &it->second;
}

int32_t DataLevels::getStar(int32_t level) const {
  const DataLevel* item = getItem(level);
  return item ? item->star : 0;
}

int32_t DataLevels::getTotalStars() const {
  int32_t total = 0;
  for (const auto& [level, item] : items) total += item.star;
  return total;
}

// The entry alone counts, not its stars: a level recorded with 0 stars is passed, although getStar
// gives 0 for it just as for a level never won.
bool DataLevels::hasPassedLevel(int32_t level) const { return items.count(level) != 0; }

bool DataLevels::hasPassedChapter(int32_t chapter) const {
  if (chapter < 1) return true;
  return hasPassedLevel(chapter * 100 + 3);
}

bool DataLevels::isLevelUnlocked(int32_t level) const {
  if (level == 101) return true;
  // Level numbers are chapter * 100 + position. Inside a chapter the level before must be passed,
  // so 102 needs 101. The first of a later chapter needs the third of the chapter before: 201
  // gives (2 - 1) * 100 + 3 = 103.
  const int32_t n = level % 100;
  if (n != 1) return hasPassedLevel(level - 1);
  if (level >= 201) return hasPassedLevel((level / 100 - 1) * 100 + 3);
  return true;
}

std::string DataLevels::roundsResultText(const std::vector<BattleRoundResult>& roundsResult) {
  // Made an array explicitly so that a fight without rounds gives {"rounds":[]} and not null.
  nlohmann::ordered_json rounds = nlohmann::ordered_json::array();
  for (const BattleRoundResult& round : roundsResult) rounds.push_back(round.ToJsonNode());
  nlohmann::ordered_json doc;
  doc["rounds"] = rounds;
  return doc.dump();
}

void DataLevels::Pass(int32_t level, int32_t star, const std::vector<BattleRoundResult>& roundsResult) {
  auto it = items.find(level);
  if (it != items.end() && star <= it->second.star) return;
  const std::string text = roundsResultText(roundsResult);
  if (it != items.end()) {
    // UpdateDb compares against this same map entry, so the stars may be raised only after the
    // call; raised earlier, the row would never be written.
    UpdateDb(it->second, level, star, text);
    it->second.star = star;
    it->second.roundsResult = roundsResult;
    return;
  }
  SQLite::Statement insert(DBController::con(),
                           "INSERT INTO t_level (level, star, rounds_result, update_time) VALUES (?, ?, ?, ?)");
  insert.bind(1, level);
  insert.bind(2, star);
  insert.bind(3, text);
  insert.bind(4, engine::Time::localNow().format());
  insert.exec();
  DataLevel item;
  item.level = level;
  item.star = star;
  item.roundsResult = roundsResult;
  items[level] = item;

  DataAchieve& achieve = DataAchieve::getInstance();
  // Reached on a first pass only. The achievement holds the highest level number, so with progress
  // 103 a pass of 201 is posted and a late pass of 102 is not.
  const DataAchieveItem* progress = achieve.getItem(static_cast<int32_t>(AchieveType::LEVEL_PASS));
  if (progress != nullptr && progress->progress < level) achieve.Post(AchieveType::LEVEL_PASS, level);
}

void DataLevels::UpdateDb(const DataLevel& item, int32_t level, int32_t star, const std::string& resultStr) {
  if (item.star >= star) return;
  SQLite::Statement update(DBController::con(),
                           "UPDATE t_level SET star = ?, rounds_result = ?, update_time = ? WHERE level = ?");
  update.bind(1, star);
  update.bind(2, resultStr);
  update.bind(3, engine::Time::localNow().format());
  update.bind(4, level);
  update.exec();
}

}  // namespace velkan
