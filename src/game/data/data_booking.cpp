/*
 * Runs the SQL of the currency ledger, where a row's own columns hold its state. A new row starts
 * with server id 0 and no refusal, and waits until it has a user id. The upload pick then returns
 * the oldest such row, and keeps returning it until the caller stores a server id or sets it
 * aside. Rows with a server id are later purged by age, while refused ones without a server id
 * stay.
 */
#include "game/data/data_booking.h"

#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "engine/device.h"
#include "engine/date_time.h"
#include "engine/time.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/money_type.h"
#include "game/data/server_clock.h"
#include "game/data/stored_date_time.h"
#include "protocol/booking_names.h"

namespace velkan {

namespace {

// server_id and refused are left out, so their column defaults mark the row as unsent and not
// refused. The bind numbers in Add follow this column order.
constexpr const char* kInsert =
    "INSERT INTO t_booking (uid, device, event, type, delta, result, version, note, checksum, time, "
    "time_local) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

}  // namespace

DataBooking& DataBooking::getInstance() { return engine::App::current().singletons().get<DataBooking>(); }

// Can run at each start: every statement leaves alone what already exists.
bool DataBooking::initTables() {
  DBController::con().exec(
      "CREATE TABLE IF NOT EXISTS t_booking (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, "
      "uid INT DEFAULT 0, device INT DEFAULT 0, event INT, type INT, delta INT, result INT, note "
      "CHARACTER(128) DEFAULT '', time DATETIME DEFAULT '1970-01-01', time_local DATETIME DEFAULT "
      "'1970-01-01', version CHARACTER(16) NOT NULL, checksum CHARACTER(32))");
  // CREATE TABLE IF NOT EXISTS does not alter an older table, so missing columns are added here;
  // refused comes only from this step, even in a new database. It must precede the indexes, since
  // one of them names uid and device.
  DBController& db = DBController::live();
  db.addColumnIfNotExists(TABLE_NAME, COL_UID, "INT DEFAULT 0");
  db.addColumnIfNotExists(TABLE_NAME, COL_DEVICE, "INT DEFAULT 0");
  db.addColumnIfNotExists(TABLE_NAME, COL_TIME_LOCAL, "DATETIME DEFAULT '1970-01-01'");
  db.addColumnIfNotExists(TABLE_NAME, COL_REFUSED, "TEXT DEFAULT ''");
  // The upload pick looks for rows without a server id; without an index it
  // reads the whole ledger.
  DBController::con().exec("CREATE INDEX IF NOT EXISTS t_booking_server_id ON t_booking (server_id)");
  // The purge of uploaded rows reads only the uploaded rows older than its
  // cut-off: by time, among rows with a server id. Without it the purge walks
  // every uploaded row, and its cost grows with the ledger.
  DBController::con().exec(
      "CREATE INDEX IF NOT EXISTS t_booking_uploaded_time ON t_booking (time) WHERE server_id > 0");
  // The rows written before the first login, which the login gives the player's identity: few,
  // and without this index every login reads the whole ledger to find them.
  DBController::con().exec(
      "CREATE INDEX IF NOT EXISTS t_booking_no_identity ON t_booking (id) WHERE uid = 0 AND device = 0");
  return true;
}

std::string DataBooking::checksumText(int32_t eventType, int32_t moneyType, int64_t delta, int64_t result) {
  return protocol::bookingChecksumText(eventType, moneyType, delta, result);
}

bool DataBooking::Add(int32_t eventType, int32_t moneyType, int64_t delta, int64_t result, const std::string& note) {
  // Covers only event, currency, delta and result. The identity, server id and refusal can
  // therefore change later without making the stored checksum wrong.
  const std::string checksum = protocol::bookingChecksum(eventType, moneyType, delta, result);
  const DataPlayer& player = DataPlayer::getInstance();
  SQLite::Statement& insert = DBController::statement(kInsert);
  // Before the first login both ids are 0, which is how UpdateUidAndDeviceId finds the row
  // afterwards.
  insert.bind(1, player.Uid());
  insert.bind(2, player.DeviceId());
  insert.bind(3, eventType);
  insert.bind(4, moneyType);
  insert.bind(5, delta);
  insert.bind(6, result);
  insert.bind(7, engine::Device::version());
  insert.bind(8, note);
  insert.bind(9, checksum);
  insert.bind(10, ServerClock::now().format());
  insert.bind(11, engine::Time::localNow().format());
  // SQLiteCpp throws when the insert fails, so true is returned only after the row was written,
  // and a failure reaches the caller as an exception, not as false.
  insert.exec();
  return true;
}

// Ids grow in writing order, so the lowest id is the oldest row. If row 5 has uid 0, row 6 is
// refused and row 7 has a uid and neither mark, row 7 is returned. Empty when nothing qualifies.
std::optional<DataBookingItem> DataBooking::QueryOneForUpload() {
  SQLite::Statement query(DBController::con(),
                          "SELECT id, server_id, uid, device, event, type, delta, result, time, time_local, "
                          "note, version, checksum FROM t_booking WHERE server_id = 0 AND uid > 0 AND refused = '' "
                          "ORDER BY id ASC LIMIT 1");
  if (!query.executeStep()) return std::nullopt;
  DataBookingItem item;
  item.id = query.getColumn(COL_ID).getInt64();
  item.serverId = query.getColumn(COL_SERVER_ID).getInt64();
  item.uid = query.getColumn(COL_UID).getInt64();
  item.deviceId = query.getColumn(COL_DEVICE).getInt64();
  item.eventType = query.getColumn(COL_EVENT).getInt();
  item.moneyType = query.getColumn(COL_TYPE).getInt();
  item.delta = query.getColumn(COL_DELTA).getInt64();
  item.result = query.getColumn(COL_RESULT).getInt64();
  item.time = readStoredDateTimeOrZero(query.getColumn(COL_TIME).getString());
  item.timeLocal = readStoredDateTimeOrZero(query.getColumn(COL_TIME_LOCAL).getString());
  item.note = query.getColumn(COL_NOTE).getString();
  item.version = query.getColumn(COL_VERSION).getString();
  item.checksum = query.getColumn(COL_CHECKSUM).getString();
  return item;
}

// The zeros are written out, not bound: SQLite uses a partial index only when the statement's own
// condition implies the index's condition.
const char* const DataBooking::kUpdateIdentitySql =
    "UPDATE t_booking SET uid = ?, device = ? WHERE uid = 0 AND device = 0";

void DataBooking::UpdateUidAndDeviceId(int64_t uid, int64_t deviceId) {
  SQLite::Statement update(DBController::con(), kUpdateIdentitySql);
  update.bind(1, uid);
  update.bind(2, deviceId);
  update.exec();
}

void DataBooking::SetAside(int64_t id, const std::string& reason) {
  SQLite::Statement update(DBController::con(), "UPDATE t_booking SET refused = ? WHERE id = ?");
  // An empty reason would leave the row looking unrefused, and the upload pick would return it
  // again, so a fixed word replaces it.
  update.bind(1, reason.empty() ? std::string("refused") : reason);
  update.bind(2, id);
  update.exec();
}

int64_t DataBooking::countRefused() {
  return DBController::con().execAndGet("SELECT COUNT(*) FROM t_booking WHERE refused <> ''").getInt64();
}

// Unlike UpdateUidAndDeviceId, this replaces any earlier identity, zero or not. Rows that already
// have a server id keep the identity they carry.
void DataBooking::UpdateUnsentIdentity(int64_t uid, int64_t deviceId) {
  SQLite::Statement update(DBController::con(),
                           "UPDATE t_booking SET uid = ?, device = ? WHERE server_id = 0 AND refused = ''");
  update.bind(1, uid);
  update.bind(2, deviceId);
  update.exec();
}

// A positive server id takes the row out of the upload pick and opens it to the purge; 0 would
// leave it waiting.
void DataBooking::UpdateServerId(int64_t id, int64_t serverId) {
  SQLite::Statement update(DBController::con(), "UPDATE t_booking SET server_id = ? WHERE id = ?");
  update.bind(1, serverId);
  update.bind(2, id);
  update.exec();
}

// The times are compared as text, so the cut-off has to be written by the same format() as the
// stored values. The literal server_id > 0 is what lets the partial index serve this statement.
const char* const DataBooking::kDeleteUploadedSql =
    "DELETE FROM t_booking WHERE server_id > 0 AND time < ? AND time_local < ?";

void DataBooking::DeleteUploaded() {
  // Run on Friday at noon, the cut-off is Wednesday at noon. A row with either time at or after it
  // stays.
  const std::string cutOff = engine::Time::localNow().addDays(-2).format();
  SQLite::Statement remove(DBController::con(), kDeleteUploadedSql);
  remove.bind(1, cutOff);
  remove.bind(2, cutOff);
  remove.exec();
}

// Drops rows that still lack an identity, which the upload pick never returns. Once
// UpdateUidAndDeviceId has given them one, they no longer match.
void DataBooking::DeleteNonUid() { DBController::con().exec("DELETE FROM t_booking WHERE uid = 0 AND device = 0"); }

// Fills only event, currency, delta, result and time. The id stays 0, so these items cannot be
// used to address a row in UpdateServerId or SetAside.
std::vector<DataBookingItem> DataBooking::queryLatestItems(int32_t eventType, int32_t cnt) {
  // Rows written in the same second (or before a server clock exists) keep their writing order.
  SQLite::Statement query(DBController::con(),
                          "SELECT type, delta, result, time FROM t_booking WHERE event = ? "
                          "ORDER BY time DESC, id DESC LIMIT ?");
  query.bind(1, eventType);
  // SQLite reads a negative LIMIT as no limit, so a negative cnt returns every row of the event; 0
  // returns none.
  query.bind(2, cnt);
  std::vector<DataBookingItem> items;
  while (query.executeStep()) {
    DataBookingItem item;
    item.eventType = eventType;
    // The numbers are positions in the SELECT list above, so both must change together.
    item.moneyType = query.getColumn(0).getInt();
    item.delta = query.getColumn(1).getInt64();
    item.result = query.getColumn(2).getInt64();
    item.time = readStoredDateTimeOrZero(query.getColumn(3).getString());
    items.push_back(item);
  }
  return items;
}

}  // namespace velkan
