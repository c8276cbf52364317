/*
 * Moves each story fight through the attempt log by three columns: upload, server_id and refused.
 * A row starts with upload 0, meaning open; UpdateResult or the next Insert sets it to 1.
 * QueryOneForUpload then offers the lowest id whose server_id is 0 and whose refused text is
 * empty. The caller must answer with UpdateServerId or SetAside, or the same row is offered again.
 * DeleteUploaded removes the closed rows that got a server id.
 */
#include "game/data/data_levels_try.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "engine/device.h"
#include "engine/date_time.h"
#include "engine/time.h"
#include "game/data/db_controller.h"
#include "game/data/server_clock.h"
#include "game/data/stored_date_time.h"

namespace velkan {

namespace {

// Reads one statistic strictly: a missing key, an empty text, a number beyond 32 bits or trailing
// characters all give 0. So "3" gives 3, while "3x" stops before the end of the text and gives 0.
int32_t statValue(const DataLevelsTry::Statistics& stat, const char* key) {
  auto it = stat.find(key);
  if (it == stat.end()) return 0;
  int32_t value = 0;
  const std::string& text = it->second;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

// The names UpdateInt may write. The id, text and time columns are absent; a new integer column
// has to be listed here before UpdateInt accepts it.
bool isIntegerColumn(const std::string& key) {
  static const char* const kIntegerColumns[] = {
      DataLevelsTry::COL_SERVER_ID, DataLevelsTry::COL_LEVEL,      DataLevelsTry::COL_PASS,
      DataLevelsTry::COL_SCORE,     DataLevelsTry::COL_INTER_AD,   DataLevelsTry::COL_REVIVE_NUM,
      DataLevelsTry::COL_REVIVE_AD, DataLevelsTry::COL_REVIVE_GEM, DataLevelsTry::COL_REVIVE_CANT,
      DataLevelsTry::COL_WIN_ME,    DataLevelsTry::COL_WIN_OP,     DataLevelsTry::COL_REMAIN_HP,
      DataLevelsTry::COL_GEM,       DataLevelsTry::COL_COIN,       DataLevelsTry::COL_UPLOAD};
  return std::any_of(std::begin(kIntegerColumns), std::end(kIntegerColumns),
                     [&](const char* column) { return key == column; });
}

}  // namespace

DataLevelsTry& DataLevelsTry::getInstance() { return engine::App::current().singletons().get<DataLevelsTry>(); }

// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so a column added to that text
// alone never reaches an older file. AUTOINCREMENT keeps a deleted row's id from being given out
// again.
bool DataLevelsTry::initTables() {
  DBController::con().exec(
      "CREATE TABLE IF NOT EXISTS t_level_try (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, "
      "level INT NOT NULL, pass INT DEFAULT 0, score INT DEFAULT 0, boosters VARCHAR(32) DEFAULT '', inter_ad "
      "INT DEFAULT 0,revive_num INT DEFAULT 0,revive_ad INT DEFAULT 0,revive_gem INT DEFAULT 0,revive_cant INT "
      "DEFAULT 0,win_me INT DEFAULT 0,win_op INT DEFAULT 0,remain_hp INT DEFAULT 100,gem INT DEFAULT 0,coin INT "
      "DEFAULT 0,start_time_local DATETIME NOT NULL,end_time_local DATETIME DEFAULT '1970-01-01',start_time "
      "DATETIME DEFAULT '1970-01-01',end_time DATETIME DEFAULT '1970-01-01',roundsResult TEXT DEFAULT '',sum "
      "VARCHAR(32) DEFAULT '',ver VARCHAR(16) NOT NULL,upload int DEFAULT 0)");
  // The upload pick and the close of open attempts look rows up by these two
  // columns; without an index each of them reads the whole log.
  DBController::con().exec("CREATE INDEX IF NOT EXISTS t_level_try_upload ON t_level_try (upload, server_id)");
  // Must follow the CREATE, since it alters the table. The empty default also applies to rows
  // already there, so they stay eligible for upload.
  DBController::live().addColumnIfNotExists(TABLE_NAME, COL_REFUSED, "TEXT DEFAULT ''");
  return true;
}

int64_t DataLevelsTry::Insert(int32_t level) {
  SQLite::Database& db = DBController::con();
  // Has to run before the insert: the new row also starts with upload 0 and would be closed at
  // once. A row closed here keeps the defaults for what was never written, such as pass 0.
  db.exec("UPDATE t_level_try SET upload = 1 WHERE upload = 0");
  SQLite::Statement insert(db,
                           "INSERT INTO t_level_try (level, start_time_local, start_time, ver) VALUES (?, ?, ?, ?)");
  insert.bind(1, level);
  insert.bind(2, engine::Time::localNow().format());
  insert.bind(3, ServerClock::now().format());
  insert.bind(4, engine::Device::version());
  if (insert.exec() != 1) return 0;
  return db.getLastInsertRowid();
}

// Writes the result and closes the row in one UPDATE, so QueryOneForUpload cannot pick a row with
// half a result. An id without a row changes nothing and raises no error.
void DataLevelsTry::UpdateResult(int64_t id, int32_t pass, int32_t score, int32_t gem, int32_t coin,
                                 const Statistics& stat, const std::vector<BattleRoundResult>& roundsResult,
                                 float p1Life, float p1MaxLife) {
  int32_t winMe = 0;
  int32_t winOp = 0;
  for (const BattleRoundResult& round : roundsResult) {
    if (round.winnerIdx == 1) ++winMe;
    if (round.winnerIdx == 2) ++winOp;
  }
  // A fighter without life points would divide by zero; such a fight ends with 0 left. Life
  // taken below 0 by the last hit is none left, not a debt (the server refuses negative life).
  const float percent = p1MaxLife > 0 ? p1Life * 100.0f / p1MaxLife : 0.0f;
  // The cast drops the fraction: 50 of 120 life is 41.67 percent and is stored as 41. The upper
  // bound keeps the float inside the int32_t range, where the conversion is defined.
  const int32_t remainHp = static_cast<int32_t>(std::clamp(percent, 0.0f, 2.0e9f));
  SQLite::Statement update(DBController::con(),
                           "UPDATE t_level_try SET pass = ?, score = ?, inter_ad = ?, revive_num = ?, revive_ad = ?, "
                           "revive_gem = ?, revive_cant = ?, win_me = ?, win_op = ?, remain_hp = ?, gem = ?, "
                           "coin = ?, end_time_local = ?, end_time = ?, upload = 1 WHERE id = ?");
  update.bind(1, pass);
  update.bind(2, score);
  update.bind(3, statValue(stat, COL_INTER_AD));
  update.bind(4, statValue(stat, COL_REVIVE_NUM));
  update.bind(5, statValue(stat, COL_REVIVE_AD));
  update.bind(6, statValue(stat, COL_REVIVE_GEM));
  update.bind(7, statValue(stat, COL_REVIVE_CANT));
  update.bind(8, winMe);
  update.bind(9, winOp);
  update.bind(10, remainHp);
  update.bind(11, gem);
  update.bind(12, coin);
  update.bind(13, engine::Time::localNow().format());
  update.bind(14, ServerClock::now().format());
  update.bind(15, id);
  update.exec();
}

void DataLevelsTry::UpdateBoosters(int64_t id, const Boosters& boosters) {
  SQLite::Statement update(DBController::con(), "UPDATE t_level_try SET boosters = ? WHERE id = ?");
  update.bind(1, boosterToStr(boosters));
  update.bind(2, id);
  update.exec();
}

void DataLevelsTry::UpdateInt(int64_t id, const std::string& key, int32_t val) {
  // A column name cannot be bound like a value, so key becomes part of the SQL text. This check
  // comes first so that only listed names get there.
  if (!isIntegerColumn(key)) throw std::invalid_argument("DataLevelsTry: not an integer column: " + key);
  SQLite::Statement update(DBController::con(), "UPDATE t_level_try SET " + key + " = ? WHERE id = ?");
  update.bind(1, val);
  update.bind(2, id);
  update.exec();
}

// A count follows "~" only when it is not 1, so {7: 3, 4: 1} becomes "7~3,4". The order is kept,
// and an id that occurs twice is written twice.
std::string DataLevelsTry::boosterToStr(const Boosters& boosters) {
  std::string text;
  for (const auto& [itemId, count] : boosters) {
    if (count <= 0) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(itemId);
    if (count != 1) text += "~" + std::to_string(count);
  }
  return text;
}

std::optional<DataLevelTry> DataLevelsTry::QueryOneForUpload() {
  std::string columns;
  for (const char* key : Keys) columns += (columns.empty() ? "" : ", ") + std::string(key);
  SQLite::Statement query(DBController::con(), "SELECT " + columns +
                                                   " FROM t_level_try WHERE server_id = 0 AND upload = 1 AND refused = '' "
                                                   "ORDER BY id ASC LIMIT 1");
  if (!query.executeStep()) return std::nullopt;
  DataLevelTry row;
  // The reads below go by position and must follow the order of Keys exactly; a column inserted
  // into Keys shifts those after it.
  int c = 0;
  row.id = query.getColumn(c++).getInt64();
  row.serverId = query.getColumn(c++).getInt64();
  row.level = query.getColumn(c++).getInt();
  row.pass = query.getColumn(c++).getInt();
  row.score = query.getColumn(c++).getInt();
  row.boosters = query.getColumn(c++).getString();
  row.interAd = query.getColumn(c++).getInt();
  row.reviveNum = query.getColumn(c++).getInt();
  row.reviveAd = query.getColumn(c++).getInt();
  row.reviveGem = query.getColumn(c++).getInt();
  row.reviveCant = query.getColumn(c++).getInt();
  row.winMe = query.getColumn(c++).getInt();
  row.winOp = query.getColumn(c++).getInt();
  row.remainHp = query.getColumn(c++).getInt();
  row.gem = query.getColumn(c++).getInt();
  row.coin = query.getColumn(c++).getInt();
  row.startTimeLocal = readStoredDateTimeOrZero(query.getColumn(c++).getString());
  row.endTimeLocal = readStoredDateTimeOrZero(query.getColumn(c++).getString());
  row.startTime = readStoredDateTimeOrZero(query.getColumn(c++).getString());
  row.endTime = readStoredDateTimeOrZero(query.getColumn(c++).getString());
  row.roundsResult = query.getColumn(c++).getString();
  row.checksum = query.getColumn(c++).getString();
  row.ver = query.getColumn(c++).getString();
  row.shouldUpload = query.getColumn(c++).getInt() > 0;
  return row;
}

void DataLevelsTry::SetAside(int64_t id, const std::string& reason) {
  SQLite::Statement update(DBController::con(), "UPDATE t_level_try SET refused = ? WHERE id = ?");
  // An empty reason would leave the row eligible, since empty means not refused, so a fixed word
  // takes its place.
  update.bind(1, reason.empty() ? std::string("refused") : reason);
  update.bind(2, id);
  update.exec();
}

int64_t DataLevelsTry::countRefused() {
  return DBController::con().execAndGet("SELECT COUNT(*) FROM t_level_try WHERE refused <> ''").getInt64();
}

// A positive id takes the row out of the upload pick and lets DeleteUploaded remove it once
// closed; 0 would leave it waiting.
void DataLevelsTry::UpdateServerId(int64_t id, int64_t serverId) {
  SQLite::Statement update(DBController::con(), "UPDATE t_level_try SET server_id = ? WHERE id = ?");
  update.bind(1, serverId);
  update.bind(2, id);
  update.exec();
}

void DataLevelsTry::DeleteUploaded() {
  DBController::con().exec("DELETE FROM t_level_try WHERE upload = 1 AND server_id > 0");
}

}  // namespace velkan
