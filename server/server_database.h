// The game server's SQLite storage: users and their devices, balance
// snapshots, uploaded ledger rows and level attempts. Every statement binds
// its values; calls are serialised by one lock, so the HTTP worker threads
// may share one instance.
#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/value_forms.h"

namespace velkan_server {

struct UserRecord {
  std::int64_t uid = 0;
  std::string uname;
  std::int32_t avatar = 0;
  std::int64_t gem = 0;
  std::int32_t chargeGem = 0;
  std::int64_t coin = 0;
  std::string createTime;
  std::string snapshotTime;  // empty until the first snapshot
};

struct LoginOutcome {
  std::int64_t uid = 0;
  std::int64_t did = 0;
  bool newUser = false;
};

// Result of storing an uploaded row: its id on this server and whether the
// same row had been stored before (a resend after a lost reply).
struct StoredRow {
  std::int64_t id = 0;
  bool duplicate = false;
};

class ServerDatabase {
 public:
  // Opens (creating when needed) the database file and its tables.
  explicit ServerDatabase(const std::string& path);

  // `values` in the order of loginFields(). A uid that is 0 or unknown gets a
  // new user; the device is identified by the user and the device text.
  LoginOutcome login(const std::vector<FieldValue>& values, const std::string& now);
  std::optional<UserRecord> findUser(std::int64_t uid);
  // `values` in the order of snapshotFields(); false when the user is unknown.
  bool storeSnapshot(std::int64_t uid, const std::vector<FieldValue>& values, const std::string& now);
  // `values` in the order of bookingFields(); a row is identified by its uid,
  // device id and local id.
  StoredRow storeBooking(const std::vector<FieldValue>& values, bool checksumMatches, const std::string& now);
  // `values` in the order of levelFields(); an attempt is identified by all of
  // its values.
  StoredRow storeLevel(const std::vector<FieldValue>& values, const std::string& now);

  // Read-outs for the operator and tests.
  std::int64_t countRows(const std::string& table);
  std::optional<bool> bookingChecksumMatches(std::int64_t id);

 private:
  void createTables();
  std::int64_t deviceFor(std::int64_t uid, const std::vector<FieldValue>& values, const std::string& now);

  std::mutex _mutex;
  SQLite::Database _db;
};

}  // namespace velkan_server
