#include "server/server_database.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <stdexcept>

#include "server/endpoint_fields.h"

namespace velkan_server {

namespace {

void bindValue(SQLite::Statement& statement, int index, const FieldValue& value) {
  if (value.form == ValueForm::Int32 || value.form == ValueForm::Int64)
    statement.bind(index, static_cast<std::int64_t>(value.number));
  else
    statement.bind(index, value.text);
}

std::string columnList(const std::vector<FieldRule>& rules) {
  std::string list;
  for (const FieldRule& rule : rules) list += std::string(list.empty() ? "" : ", ") + "\"" + rule.column + "\"";
  return list;
}

std::string placeholders(std::size_t count) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) list += i == 0 ? "?" : ", ?";
  return list;
}

std::string columnDefinitions(const std::vector<FieldRule>& rules) {
  std::string list;
  for (const FieldRule& rule : rules) {
    bool number = rule.form == ValueForm::Int32 || rule.form == ValueForm::Int64;
    list += std::string(", \"") + rule.column + "\" " + (number ? "INTEGER NOT NULL" : "TEXT NOT NULL");
  }
  return list;
}

}  // namespace

ServerDatabase::ServerDatabase(const std::string& path)
    : _db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX) {
  _db.exec("PRAGMA journal_mode=WAL");
  _db.setBusyTimeout(5000);
  createTables();
}

void ServerDatabase::createTables() {
  _db.exec(
      "CREATE TABLE IF NOT EXISTS users (uid INTEGER PRIMARY KEY AUTOINCREMENT, uname TEXT NOT NULL DEFAULT '', "
      "avatar INTEGER NOT NULL DEFAULT 0, gem INTEGER NOT NULL DEFAULT 0, charge_gem INTEGER NOT NULL DEFAULT 0, "
      "coin INTEGER NOT NULL DEFAULT 0, create_time TEXT NOT NULL, snapshot_time TEXT NOT NULL DEFAULT '')");
  _db.exec(
      "CREATE TABLE IF NOT EXISTS devices (did INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
      "device_key TEXT NOT NULL, model TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL, "
      "ver TEXT NOT NULL, last_login TEXT NOT NULL, UNIQUE (uid, device_key))");
  _db.exec("CREATE TABLE IF NOT EXISTS snapshots (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL" +
           columnDefinitions(snapshotFields()) + ", received TEXT NOT NULL)");
  _db.exec("CREATE TABLE IF NOT EXISTS bookings (id INTEGER PRIMARY KEY AUTOINCREMENT" +
           columnDefinitions(bookingFields()) +
           ", checksum_ok INTEGER NOT NULL, received TEXT NOT NULL, UNIQUE (uid, did, local_id))");
  _db.exec("CREATE TABLE IF NOT EXISTS levels (id INTEGER PRIMARY KEY AUTOINCREMENT" +
           columnDefinitions(levelFields()) + ", received TEXT NOT NULL)");
}

LoginOutcome ServerDatabase::login(const std::vector<FieldValue>& values, const std::string& now) {
  std::lock_guard lock(_mutex);
  SQLite::Transaction transaction(_db);
  LoginOutcome outcome;
  std::int64_t asked = values[fieldIndex(loginFields(), "uid")].number;
  if (asked > 0) {
    SQLite::Statement query(_db, "SELECT uid FROM users WHERE uid = ?");
    query.bind(1, static_cast<std::int64_t>(asked));
    if (query.executeStep()) outcome.uid = asked;
  }
  if (outcome.uid == 0) {
    SQLite::Statement insert(_db, "INSERT INTO users (create_time) VALUES (?)");
    insert.bind(1, now);
    insert.exec();
    outcome.uid = _db.getLastInsertRowid();
    outcome.newUser = true;
  }
  outcome.did = deviceFor(outcome.uid, values, now);
  transaction.commit();
  return outcome;
}

std::int64_t ServerDatabase::deviceFor(std::int64_t uid, const std::vector<FieldValue>& values,
                                       const std::string& now) {
  const auto& rules = loginFields();
  SQLite::Statement upsert(_db,
                           "INSERT INTO devices (uid, device_key, model, width, height, ver, last_login) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid, device_key) DO UPDATE SET "
                           "model = excluded.model, width = excluded.width, height = excluded.height, "
                           "ver = excluded.ver, last_login = excluded.last_login");
  upsert.bind(1, static_cast<std::int64_t>(uid));
  bindValue(upsert, 2, values[fieldIndex(rules, "did")]);
  bindValue(upsert, 3, values[fieldIndex(rules, "model")]);
  bindValue(upsert, 4, values[fieldIndex(rules, "width")]);
  bindValue(upsert, 5, values[fieldIndex(rules, "height")]);
  bindValue(upsert, 6, values[fieldIndex(rules, "ver")]);
  upsert.bind(7, now);
  upsert.exec();
  SQLite::Statement query(_db, "SELECT did FROM devices WHERE uid = ? AND device_key = ?");
  query.bind(1, static_cast<std::int64_t>(uid));
  bindValue(query, 2, values[fieldIndex(rules, "did")]);
  if (!query.executeStep()) throw std::runtime_error("device row missing after insert");
  return query.getColumn(0).getInt64();
}

std::optional<UserRecord> ServerDatabase::findUser(std::int64_t uid) {
  std::lock_guard lock(_mutex);
  SQLite::Statement query(_db,
                          "SELECT uid, uname, avatar, gem, charge_gem, coin, create_time, snapshot_time "
                          "FROM users WHERE uid = ?");
  query.bind(1, static_cast<std::int64_t>(uid));
  if (!query.executeStep()) return std::nullopt;
  UserRecord user;
  user.uid = query.getColumn(0).getInt64();
  user.uname = query.getColumn(1).getString();
  user.avatar = query.getColumn(2).getInt();
  user.gem = query.getColumn(3).getInt64();
  user.chargeGem = query.getColumn(4).getInt();
  user.coin = query.getColumn(5).getInt64();
  user.createTime = query.getColumn(6).getString();
  user.snapshotTime = query.getColumn(7).getString();
  return user;
}

bool ServerDatabase::storeSnapshot(std::int64_t uid, const std::vector<FieldValue>& values, const std::string& now) {
  std::lock_guard lock(_mutex);
  SQLite::Transaction transaction(_db);
  const auto& rules = snapshotFields();
  SQLite::Statement update(_db,
                           "UPDATE users SET gem = ?, charge_gem = ?, coin = ?, uname = ?, avatar = ?, "
                           "snapshot_time = ? WHERE uid = ?");
  int index = 1;
  for (const char* key : {"gem", "charge_gem", "coin", "uname", "avatar"})
    bindValue(update, index++, values[fieldIndex(rules, key)]);
  update.bind(index++, now);
  update.bind(index, static_cast<std::int64_t>(uid));
  if (update.exec() == 0) return false;
  SQLite::Statement insert(_db, "INSERT INTO snapshots (uid, " + columnList(rules) + ", received) VALUES (?, " +
                                    placeholders(rules.size()) + ", ?)");
  insert.bind(1, static_cast<std::int64_t>(uid));
  for (std::size_t i = 0; i < rules.size(); ++i) bindValue(insert, static_cast<int>(i) + 2, values[i]);
  insert.bind(static_cast<int>(rules.size()) + 2, now);
  insert.exec();
  transaction.commit();
  return true;
}

StoredRow ServerDatabase::storeBooking(const std::vector<FieldValue>& values, bool checksumMatches,
                                       const std::string& now) {
  std::lock_guard lock(_mutex);
  const auto& rules = bookingFields();
  SQLite::Transaction transaction(_db);
  SQLite::Statement existing(_db, "SELECT id FROM bookings WHERE uid = ? AND did = ? AND local_id = ?");
  bindValue(existing, 1, values[fieldIndex(rules, "uid")]);
  bindValue(existing, 2, values[fieldIndex(rules, "did")]);
  bindValue(existing, 3, values[fieldIndex(rules, "id")]);
  if (existing.executeStep()) return {existing.getColumn(0).getInt64(), true};
  SQLite::Statement insert(_db, "INSERT INTO bookings (" + columnList(rules) + ", checksum_ok, received) VALUES (" +
                                    placeholders(rules.size()) + ", ?, ?)");
  for (std::size_t i = 0; i < rules.size(); ++i) bindValue(insert, static_cast<int>(i) + 1, values[i]);
  insert.bind(static_cast<int>(rules.size()) + 1, checksumMatches ? 1 : 0);
  insert.bind(static_cast<int>(rules.size()) + 2, now);
  insert.exec();
  StoredRow stored{_db.getLastInsertRowid(), false};
  transaction.commit();
  return stored;
}

StoredRow ServerDatabase::storeLevel(const std::vector<FieldValue>& values, const std::string& now) {
  std::lock_guard lock(_mutex);
  const auto& rules = levelFields();
  SQLite::Transaction transaction(_db);
  std::string where;
  for (const FieldRule& rule : rules) where += std::string(where.empty() ? "" : " AND ") + "\"" + rule.column + "\" = ?";
  SQLite::Statement existing(_db, "SELECT id FROM levels WHERE " + where + " ORDER BY id LIMIT 1");
  for (std::size_t i = 0; i < rules.size(); ++i) bindValue(existing, static_cast<int>(i) + 1, values[i]);
  if (existing.executeStep()) return {existing.getColumn(0).getInt64(), true};
  SQLite::Statement insert(_db, "INSERT INTO levels (" + columnList(rules) + ", received) VALUES (" +
                                    placeholders(rules.size()) + ", ?)");
  for (std::size_t i = 0; i < rules.size(); ++i) bindValue(insert, static_cast<int>(i) + 1, values[i]);
  insert.bind(static_cast<int>(rules.size()) + 1, now);
  insert.exec();
  StoredRow stored{_db.getLastInsertRowid(), false};
  transaction.commit();
  return stored;
}

std::int64_t ServerDatabase::countRows(const std::string& table) {
  static const char* const kTables[] = {"users", "devices", "snapshots", "bookings", "levels"};
  bool known = false;
  for (const char* name : kTables) known = known || table == name;
  if (!known) throw std::invalid_argument("unknown table " + table);
  std::lock_guard lock(_mutex);
  return _db.execAndGet("SELECT COUNT(*) FROM " + table).getInt64();
}

std::optional<bool> ServerDatabase::bookingChecksumMatches(std::int64_t id) {
  std::lock_guard lock(_mutex);
  SQLite::Statement query(_db, "SELECT checksum_ok FROM bookings WHERE id = ?");
  query.bind(1, static_cast<std::int64_t>(id));
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getInt() != 0;
}

}  // namespace velkan_server
