// ServerDatabase: the game server's storage, the same on both engines it
// speaks: an embedded SQLite file (the default) or a PostgreSQL database
// shared by several server processes. Users get their ids from the
// database; each uploaded ledger row and attempt is stored once, by a unique
// index on the client's row identity (uid, device id, local row id), so a
// resend - to this process or another - gets the first row's id. Every
// statement binds its values. Safe to call from many threads: each read
// borrows one connection of the pool; writes run in the GroupWriter's next
// group on SQLite. On PostgreSQL uploaded rows go several to a statement
// (InsertBatcher), their tokens checked once per TokenCache interval, and
// other writes run in a transaction of their own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/group_writer.h"
#include "server/insert_batcher.h"
#include "server/session_pool.h"
#include "server/token_cache.h"
#include "server/user_token.h"
#include "server/value_forms.h"
#include "server/wal_checkpointer.h"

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
  bool refused = false;  // a known uid asked for from a device it never used, without its token
  std::int64_t uid = 0;
  std::int64_t did = 0;
  bool newUser = false;
  std::string token;  // the device's new secret; only its digest is stored
};

enum class RowOutcome {
  Stored,     // a new row
  Duplicate,  // the same row again (a resend after a lost reply)
  Conflict,   // the identity of a stored row with other values
  Refused,    // the token is not one of the row's user's: nothing stored
};

enum class SnapshotOutcome {
  Stored,
  Refused,      // the token is not one of the user's: nothing changed
  UnknownUser,  // the token matches a device, but its user has no row
};

struct StoredRow {
  std::int64_t id = 0;
  RowOutcome outcome = RowOutcome::Stored;
  bool duplicate() const { return outcome == RowOutcome::Duplicate; }
};

class ServerDatabase {
 public:
  // `target` is a file path or a "postgresql://" (or "postgres://") URI;
  // `connections` bounds the pool. Applies the schema migrations.
  explicit ServerDatabase(const std::string& target, std::size_t connections = 8);

  static bool isPostgresTarget(const std::string& target);
  SqlDialect dialect() const { return pool_.dialect(); }

  // `values` in the order of loginFields(). A known uid keeps its user when
  // the request carries its token or comes from one of its devices; uid 0 or
  // an unknown uid finds the user this device last logged in as, or a new
  // one. Every login gives the device a new token.
  LoginOutcome login(const std::vector<FieldValue>& values, const std::optional<Credentials>& presented,
                     const std::string& now);
  // True when `token` is the current token of one of the user's devices.
  bool tokenMatches(std::int64_t uid, const std::string& token);
  std::optional<UserRecord> findUser(std::int64_t uid);
  // `values` in the order of snapshotFields(). Stored only when `token` is
  // the current token of one of the user's devices, checked in the update
  // itself (on PostgreSQL the update and its history row are one statement,
  // one round trip).
  SnapshotOutcome storeSnapshot(std::int64_t uid, const std::vector<FieldValue>& values, const std::string& token,
                                const std::string& now);
  // `values` in the order of bookingFields(). The row is stored only when
  // `token` is the current token of one of its user's devices, checked in
  // the insert itself (one statement, one round trip to PostgreSQL).
  StoredRow storeBooking(const std::vector<FieldValue>& values, bool checksumMatches, const std::string& token,
                         const std::string& now);
  // `values` in the order of levelFields(); `token` as above.
  StoredRow storeLevel(const std::vector<FieldValue>& values, const std::string& token, const std::string& now);

  // Why the database cannot store now: the last write failed with
  // StorageUnavailable and none has succeeded since. While there is a
  // reason, a call checks again with a one-row write of its own, at most
  // every kProbeInterval, so the answer turns once space returns even when
  // no client writes.
  std::optional<std::string> storageProblem();
  static constexpr std::chrono::milliseconds kProbeInterval{200};

  // Read-outs for the operator, tests and the load test.
  std::int64_t countRows(const std::string& table);
  struct RowIdentity {
    std::int64_t did = 0;
    std::int64_t localId = 0;
    std::int64_t id = 0;  // id_in_server
  };
  // The stored rows of one user in "bookings" or "levels".
  std::vector<RowIdentity> storedRows(const std::string& table, std::int64_t uid);
  std::optional<bool> bookingChecksumMatches(std::int64_t id);

 private:
  std::int64_t loginUser(SqlSession& session, std::int64_t asked, const std::string& deviceKey,
                         const std::optional<Credentials>& presented, const std::string& now, LoginOutcome& outcome);
  std::int64_t upsertDevice(SqlSession& session, std::int64_t uid, const std::vector<FieldValue>& values,
                            const std::string& tokenHash, const std::string& now);
  // Runs `write` in a write transaction (see the class comment).
  void write(const GroupWriter::Write& write);
  // The same, except that on PostgreSQL each statement commits by itself
  // (a round trip each for BEGIN and COMMIT saved): for writes whose
  // statements are each whole on their own.
  void writeStatements(const GroupWriter::Write& write);
  // Runs `attempt` (one of the two above), noting whether storing works.
  template <typename Attempt>
  void tracked(Attempt&& attempt);
  static bool tokenMatches(SqlSession& session, const SqlParams& owner);
  // The token check through the cache (PostgreSQL).
  bool knownToken(std::int64_t uid, const std::string& digest);
  // PostgreSQL: the row through its table's InsertBatcher.
  StoredRow storeBatched(InsertBatcher& batcher, std::int64_t uid, const std::vector<FieldValue>& values,
                         const SqlParams& row, const std::string& selectSql, const SqlParams& identity,
                         const std::string& token);
  StoredRow storeRow(const char* table, const std::vector<FieldRule>& rules, const std::vector<FieldValue>& values,
                     SqlParams extra, const char* extraColumns, const std::string& token);
  // After an insert that stored nothing: refused, a resend or a conflict.
  static StoredRow notStored(SqlSession& session, const std::string& selectSql, const SqlParams& identity,
                             const SqlParams& owner, const std::vector<FieldValue>& values);
  // The stored row of that identity against `values`: a resend or a conflict.
  static StoredRow resendOrConflict(SqlSession& session, const std::string& selectSql, const SqlParams& identity,
                                    const std::vector<FieldValue>& values);

  SessionPool pool_;
  // SQLite only; the writer signals the checkpointer, so it stops first.
  std::unique_ptr<WalCheckpointer> checkpointer_;
  std::unique_ptr<GroupWriter> writer_;
  // PostgreSQL only.
  TokenCache tokens_;
  std::unique_ptr<InsertBatcher> bookingRows_;
  std::unique_ptr<InsertBatcher> levelRows_;
  std::atomic<bool> failing_{false};
  std::mutex healthMutex_;
  std::string problem_;
  std::chrono::steady_clock::time_point lastProbe_;
};

}  // namespace velkan_server
