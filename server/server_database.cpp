/*
 * Stores logins, snapshots and uploaded rows and answers look-ups, on PostgreSQL or SQLite as the
 * target string says. Reads lease a session from the pool. Writes pass through tracked(), which
 * notes whether storage is failing, and then part: on SQLite they go to the single writer_, on
 * PostgreSQL to a leased session or, for bookings and levels, to an InsertBatcher. Uploads and
 * snapshots need a token whose digest is in devices, where login() puts it. When nothing was
 * stored, a second look-up finds out why.
 */
#include "server/server_database.h"

#include <stdexcept>
#include <thread>

#include "server/endpoint_fields.h"
#include "server/postgres_session.h"
#include "server/schema_migrations.h"
#include "server/sqlite_session.h"

namespace velkan_server {

namespace {

// Numbers are bound as integers and the other forms as text. storedText() must keep the same
// split, because resendOrConflict() compares its result with what was stored.
SqlParam param(const FieldValue& value) {
  if (value.form == ValueForm::Int32 || value.form == ValueForm::Int64) return value.number;
  return value.text;
}

std::string storedText(const FieldValue& value) {
  if (value.form == ValueForm::Int32 || value.form == ValueForm::Int64) return std::to_string(value.number);
  return value.text;
}

std::string columnList(const std::vector<FieldRule>& rules) {
  std::string list;
  for (const FieldRule& rule : rules) list += std::string(list.empty() ? "" : ", ") + rule.column;
  return list;
}

std::string marks(std::size_t count) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) list += i == 0 ? "?" : ", ?";
  return list;
}

SessionPool::Factory sessionFactory(const std::string& target) {
  if (ServerDatabase::isPostgresTarget(target)) return [target] { return std::make_unique<PostgresSession>(target); };
  // Made once, outside the lambda, so the sessions of this factory share one write lock instead of
  // each having its own.
  auto writeLock = std::make_shared<std::mutex>();
  return [target, writeLock] { return std::make_unique<SqliteSession>(target, writeLock); };
}

}  // namespace

bool ServerDatabase::isPostgresTarget(const std::string& target) {
  return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

ServerDatabase::ServerDatabase(const std::string& target, std::size_t connections)
    : pool_(sessionFactory(target), connections) {
  {
    // The tables have to exist before the batchers or the writer are used. The inner block gives
    // the lease back before more sessions are opened.
    SessionPool::Lease session = pool_.acquire();
    migrate(*session);
  }
  if (dialect() == SqlDialect::Postgres) {
    auto columns = [](const std::vector<FieldRule>& rules, std::vector<std::string> extra) {
      std::vector<std::string> names;
      for (const FieldRule& rule : rules) names.emplace_back(rule.column);
      names.insert(names.end(), extra.begin(), extra.end());
      return names;
    };
    // The column order must be that of the row storeRow() builds: the rule columns, then the extra
    // ones as storeBooking() and storeLevel() pass them. writer_ stays null on this path, which is
    // what write() and writeStatements() test.
    bookingRows_ =
        std::make_unique<InsertBatcher>(pool_, "bookings", columns(bookingFields(), {"checksum_ok", "received"}));
    levelRows_ = std::make_unique<InsertBatcher>(pool_, "levels", columns(levelFields(), {"received"}));
    return;
  }
  std::unique_ptr<SqlSession> writer = pool_.open();
  checkpointer_ = std::make_unique<WalCheckpointer>(pool_.open());
  // The cast holds because sessionFactory() makes a SqliteSession for such a target. The callback
  // keeps a bare pointer, so the checkpointer has to exist first and outlive the writer's session.
  static_cast<SqliteSession&>(*writer).onWalCommit(
      [checkpointer = checkpointer_.get()](int frames) { checkpointer->walGrew(frames); });
  writer_ = std::make_unique<GroupWriter>(std::move(writer));
}

// Only StorageUnavailable marks storage as failing. Another exception, such as the missing row in
// resendOrConflict(), passes through and leaves the recorded health as it was. After a failure,
// exchange() lets just one of the succeeding threads clear the text.
template <typename Attempt>
void ServerDatabase::tracked(Attempt&& attempt) {
  try {
    attempt();
  } catch (const StorageUnavailable& e) {
    std::lock_guard lock(healthMutex_);
    problem_ = e.what();
    failing_ = true;
    throw;
  }
  if (failing_.exchange(false)) {
    std::lock_guard lock(healthMutex_);
    problem_.clear();
  }
}

// For changes of several statements that must take effect together. On PostgreSQL an exception
// from `write` skips the commit.
void ServerDatabase::write(const GroupWriter::Write& write) {
  tracked([&] {
    if (writer_) return writer_->run(write);
    SessionPool::Lease session = pool_.acquire();
    SqlTransaction transaction(*session);
    write(*session);
    transaction.commit();
  });
}

// On PostgreSQL each statement commits by itself here, so this suits only a change made by a
// single statement.
void ServerDatabase::writeStatements(const GroupWriter::Write& write) {
  tracked([&] {
    if (writer_) return writer_->run(write);
    SessionPool::Lease session = pool_.acquire();
    write(*session);
  });
}

std::optional<std::string> ServerDatabase::storageProblem() {
  if (!failing_) return std::nullopt;
  {
    std::lock_guard lock(healthMutex_);
    const auto now = std::chrono::steady_clock::now();
    // Within kProbeInterval of the last probe the remembered reason is repeated. lastProbe_ moves
    // before the probe starts, so callers arriving meanwhile do not each start one.
    if (now - lastProbe_ < kProbeInterval) return problem_;
    lastProbe_ = now;
  }
  try {
    const std::int64_t stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The probe is a real write, since a full disk may still allow reads, and it reuses row 1, so
    // the table does not grow. It runs through tracked(), so its success clears failing_.
    writeStatements([stamp](SqlSession& session) {
      session.run(
          "INSERT INTO storage_probe (id, checked) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET checked = "
          "excluded.checked",
          bound(stamp));
    });
    return std::nullopt;
  } catch (const StorageUnavailable& e) {
    return std::string(e.what());
  }
}

// The look-up, a possible new user and the device row share one transaction, which the advisory
// lock in loginUser() also needs in order to last until the commit. The database gets the token's
// digest; the token itself goes into the outcome. A refused login has uid 0 and no token.
LoginOutcome ServerDatabase::login(const std::vector<FieldValue>& values, const std::optional<Credentials>& presented,
                                   const std::string& now) {
  const auto& rules = loginFields();
  const std::int64_t asked = values[fieldIndex(rules, "uid")].number;
  const std::string& deviceKey = values[fieldIndex(rules, "did")].text;
  LoginOutcome outcome;
  write([&](SqlSession& session) {
    outcome = LoginOutcome{};
    outcome.uid = loginUser(session, asked, deviceKey, presented, now, outcome);
    if (outcome.refused) return;
    outcome.token = newUserToken();
    outcome.did = upsertDevice(session, outcome.uid, values, tokenDigest(outcome.token), now);
  });
  // The device's old token is no longer one.
  tokens_.forget(outcome.uid);
  return outcome;
}

// Picks the user in this order: the asked uid, if it exists and the token or the device key
// belongs to it; the user this device last logged in as; a new one. An existing uid that fits
// neither is refused at once, while 0 or an unknown uid goes on to the device key.
std::int64_t ServerDatabase::loginUser(SqlSession& session, std::int64_t asked, const std::string& deviceKey,
                                       const std::optional<Credentials>& presented, const std::string& now,
                                       LoginOutcome& outcome) {
  if (asked > 0 && !session.run("SELECT uid FROM users WHERE uid = ?", bound(asked)).empty()) {
    const bool tokenOk =
        presented && presented->uid == asked &&
        !session
             .run("SELECT 1 FROM devices WHERE uid = ? AND token_hash = ?", bound(asked, tokenDigest(presented->token)))
             .empty();
    const bool knownDevice =
        !session.run("SELECT did FROM devices WHERE uid = ? AND device_key = ?", bound(asked, deviceKey)).empty();
    if (tokenOk || knownDevice) return asked;
    outcome.refused = true;
    return 0;
  }
  // A login whose reply was lost left the device without its uid: the user
  // it logged in as last is its user. Two processes asked at once for the
  // same new device would each find none and make a user: on PostgreSQL a
  // lock on the device key (held to the commit) makes the second wait and
  // find the first's. (SQLite's one writer already does.)
  if (session.dialect() == SqlDialect::Postgres)
    session.run("SELECT pg_advisory_xact_lock(872302, hashtext(?))", bound(deviceKey));
  // Has to come after the lock, to see a row the other process has just committed. Equal
  // last_login values are settled by the higher did: of devices 4 and 9, the user of 9 is taken.
  SqlRows home = session.run("SELECT uid FROM devices WHERE device_key = ? ORDER BY last_login DESC, did DESC LIMIT 1",
                             bound(deviceKey));
  if (!home.empty()) return home[0].integer(0);
  outcome.newUser = true;
  return session.run("INSERT INTO users (create_time) VALUES (?) RETURNING uid", bound(now)).at(0).integer(0);
}

std::int64_t ServerDatabase::upsertDevice(SqlSession& session, std::int64_t uid, const std::vector<FieldValue>& values,
                                          const std::string& tokenHash, const std::string& now) {
  const auto& rules = loginFields();
  // A known device keeps its did and gets the new digest, so its earlier token no longer matches
  // the row. DO UPDATE makes RETURNING give a row in both cases, which at(0) relies on; DO NOTHING
  // would give none on a conflict.
  SqlRows rows = session.run(
      "INSERT INTO devices (uid, device_key, model, width, height, ver, last_login, token_hash) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid, device_key) DO UPDATE SET "
      "model = excluded.model, width = excluded.width, height = excluded.height, ver = excluded.ver, "
      "last_login = excluded.last_login, token_hash = excluded.token_hash RETURNING did",
      bound(uid, param(values[fieldIndex(rules, "did")]), param(values[fieldIndex(rules, "model")]),
            param(values[fieldIndex(rules, "width")]), param(values[fieldIndex(rules, "height")]),
            param(values[fieldIndex(rules, "ver")]), now, tokenHash));
  return rows.at(0).integer(0);
}

bool ServerDatabase::tokenMatches(std::int64_t uid, const std::string& token) {
  if (dialect() == SqlDialect::Postgres) return knownToken(uid, tokenDigest(token));
  SessionPool::Lease session = pool_.acquire();
  return tokenMatches(*session, bound(uid, tokenDigest(token)));
}

bool ServerDatabase::knownToken(std::int64_t uid, const std::string& digest) {
  if (tokens_.known(uid, digest)) return true;
  bool matches = false;
  {
    SessionPool::Lease session = pool_.acquire();
    matches = tokenMatches(*session, bound(uid, digest));
  }
  // Only matches are remembered: a digest that is wrong now may be right after the next login.
  if (matches) tokens_.remember(uid, digest);
  return matches;
}

bool ServerDatabase::tokenMatches(SqlSession& session, const SqlParams& owner) {
  return !session.run("SELECT 1 FROM devices WHERE uid = ? AND token_hash = ?", owner).empty();
}

std::optional<UserRecord> ServerDatabase::findUser(std::int64_t uid) {
  SessionPool::Lease session = pool_.acquire();
  SqlRows rows = session->run(
      "SELECT uid, uname, avatar, gem, charge_gem, coin, create_time, snapshot_time FROM users WHERE uid = ?",
      bound(uid));
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows[0];
  UserRecord user;
  user.uid = row.integer(0);
  user.uname = row.text(1);
  user.avatar = static_cast<std::int32_t>(row.integer(2));
  user.gem = row.integer(3);
  user.chargeGem = static_cast<std::int32_t>(row.integer(4));
  user.coin = row.integer(5);
  user.createTime = row.text(6);
  user.snapshotTime = row.text(7);
  return user;
}

SnapshotOutcome ServerDatabase::storeSnapshot(std::int64_t uid, const std::vector<FieldValue>& values,
                                              const std::string& token, const std::string& now) {
  const auto& rules = snapshotFields();
  const SqlParams owner = bound(uid, tokenDigest(token));
  // Nine marks: five fields in the order of the key list below, the time, the uid, and the owner's
  // uid and digest. SET and that list must keep the same order, or values land in the wrong
  // columns.
  const std::string update =
      "UPDATE users SET gem = ?, charge_gem = ?, coin = ?, uname = ?, avatar = ?, snapshot_time = ? WHERE uid = ? "
      "AND EXISTS (SELECT 1 FROM devices WHERE uid = ? AND token_hash = ?) RETURNING uid";
  SqlParams params;
  for (const char* key : {"gem", "charge_gem", "coin", "uname", "avatar"})
    params.emplace_back(param(values[fieldIndex(rules, key)]));
  params.emplace_back(now);
  params.emplace_back(uid);
  params.insert(params.end(), owner.begin(), owner.end());
  // The history row's values after its uid.
  auto addRow = [&](SqlParams& to) {
    for (const FieldValue& value : values) to.emplace_back(param(value));
    to.emplace_back(now);
  };
  const std::string columns = "(uid, " + columnList(rules) + ", received)";
  // Nothing updated: a wrong token (the usual case) or a user with no row.
  auto whyNotStored = [&](SqlSession& session) {
    return tokenMatches(session, owner) ? SnapshotOutcome::UnknownUser : SnapshotOutcome::Refused;
  };
  SnapshotOutcome outcome = SnapshotOutcome::Stored;
  if (dialect() == SqlDialect::Postgres) {
    // One statement: the balances and their history row change together.
    addRow(params);
    // The update's nine marks come first and those of the history row after them, which is why
    // addRow() appends to params. When the update matches no row, "updated" is empty, so nothing
    // is inserted and RETURNING gives nothing.
    const std::string sql = "WITH updated AS (" + update + ") INSERT INTO snapshots " + columns + " SELECT uid, " +
                            marks(values.size() + 1) + " FROM updated RETURNING uid";
    writeStatements([&](SqlSession& session) {
      outcome = session.run(sql, params).empty() ? whyNotStored(session) : SnapshotOutcome::Stored;
    });
    return outcome;
  }
  SqlParams insert;
  insert.emplace_back(uid);
  addRow(insert);
  const std::string sql = "INSERT INTO snapshots " + columns + " VALUES (" + marks(insert.size()) + ")";
  // Here the update and the history row are two statements, so they need write() to take effect
  // together.
  write([&](SqlSession& session) {
    outcome = session.run(update, params).empty() ? whyNotStored(session) : SnapshotOutcome::Stored;
    if (outcome == SnapshotOutcome::Stored) session.run(sql, insert);
  });
  return outcome;
}

StoredRow ServerDatabase::storeBooking(const std::vector<FieldValue>& values, bool checksumMatches,
                                       const std::string& token, const std::string& now) {
  return storeRow("bookings", bookingFields(), values, bound(std::int64_t{checksumMatches ? 1 : 0}, now),
                  "checksum_ok, received", token);
}

StoredRow ServerDatabase::storeLevel(const std::vector<FieldValue>& values, const std::string& token,
                                     const std::string& now) {
  return storeRow("levels", levelFields(), values, bound(now), "received", token);
}

// Builds one parameter list, values first and owner last: with n fields and two extras valueCount
// is n + 2, and marks n + 3 and n + 4 belong to the EXISTS test. The batcher's statement has no
// such test, so on PostgreSQL it gets only the first valueCount values, and storeBatched() checks
// the token.
StoredRow ServerDatabase::storeRow(const char* table, const std::vector<FieldRule>& rules,
                                   const std::vector<FieldValue>& values, SqlParams extra, const char* extraColumns,
                                   const std::string& token) {
  const std::string columns = columnList(rules);
  SqlParams insert;
  for (const FieldValue& value : values) insert.push_back(param(value));
  insert.insert(insert.end(), extra.begin(), extra.end());
  const std::size_t valueCount = insert.size();
  const SqlParam uid = param(values[fieldIndex(rules, "uid")]);
  const SqlParams owner = bound(uid, tokenDigest(token));
  insert.insert(insert.end(), owner.begin(), owner.end());
  // The field "id" is the one kept in column local_id; the id that the SQL returns is the table's
  // own key.
  const SqlParams identity =
      bound(uid, param(values[fieldIndex(rules, "did")]), param(values[fieldIndex(rules, "id")]));

  // (SQLite reads "INSERT ... SELECT ... ON CONFLICT" as meant only after a WHERE, which this has.)
  const std::string insertSql = std::string("INSERT INTO ") + table + " (" + columns + ", " + extraColumns +
                                ") SELECT " + marks(valueCount) +
                                " WHERE EXISTS (SELECT 1 FROM devices WHERE uid = ? AND token_hash = ?)"
                                " ON CONFLICT (uid, did, local_id) DO NOTHING RETURNING id";
  const std::string selectSql =
      std::string("SELECT id, ") + columns + " FROM " + table + " WHERE uid = ? AND did = ? AND local_id = ?";
  if (dialect() == SqlDialect::Postgres) {
    SqlParams row(insert.begin(), insert.begin() + static_cast<std::ptrdiff_t>(valueCount));
    // A table other than bookings goes to levelRows_, so a third kind of upload needs its own
    // batcher and a case here.
    return storeBatched(std::string(table) == "bookings" ? *bookingRows_ : *levelRows_,
                        values[fieldIndex(rules, "uid")].number, values, row, selectSql, identity, token);
  }
  StoredRow stored;
  // The insert is whole alone; the look-up after a conflict finds the row
  // committed, as PostgreSQL's insert waits for the transaction that holds
  // the same identity.
  writeStatements([&](SqlSession& session) {
    SqlRows added = session.run(insertSql, insert);
    stored = added.empty() ? notStored(session, selectSql, identity, owner, values)
                           : StoredRow{added[0].integer(0), RowOutcome::Stored};
  });
  return stored;
}

// knownToken() has given its lease back before insert() waits, as the batch needs one from the
// same pool. An empty id means the identity was stored earlier or came earlier in the same batch.
// Either way the look-up can find the row, because insert() returns only once the batch's
// statement has finished.
StoredRow ServerDatabase::storeBatched(InsertBatcher& batcher, std::int64_t uid, const std::vector<FieldValue>& values,
                                       const SqlParams& row, const std::string& selectSql, const SqlParams& identity,
                                       const std::string& token) {
  StoredRow stored;
  tracked([&] {
    if (!knownToken(uid, tokenDigest(token))) {
      stored = StoredRow{0, RowOutcome::Refused};
      return;
    }
    if (std::optional<std::int64_t> id = batcher.insert(row)) {
      stored = StoredRow{*id, RowOutcome::Stored};
      return;
    }
    // The insert waited for any transaction holding the same identity, so
    // the row found now is committed.
    SessionPool::Lease session = pool_.acquire();
    stored = resendOrConflict(*session, selectSql, identity, values);
  });
  return stored;
}

StoredRow ServerDatabase::notStored(SqlSession& session, const std::string& selectSql, const SqlParams& identity,
                                    const SqlParams& owner, const std::vector<FieldValue>& values) {
  // An empty insert has two causes, and the token is tested first: a wrong one gives Refused even
  // where the row exists.
  if (!tokenMatches(session, owner)) return StoredRow{0, RowOutcome::Refused};
  return resendOrConflict(session, selectSql, identity, values);
}

StoredRow ServerDatabase::resendOrConflict(SqlSession& session, const std::string& selectSql, const SqlParams& identity,
                                           const std::vector<FieldValue>& values) {
  // The row is there already (stored by this process or another one that
  // won the race): the same values are a resend, others a conflict.
  SqlRows existing = session.run(selectSql, identity);
  if (existing.empty()) throw std::runtime_error("uploaded row missing after a conflict");
  // The SELECT puts id at 0, so value i is compared with column i + 1, as text: 7 against "7".
  // checksum_ok and received are not compared, so a resend at a later time is still a Duplicate. A
  // Conflict carries the stored row's id too.
  StoredRow stored{existing[0].integer(0), RowOutcome::Duplicate};
  for (std::size_t i = 0; i < values.size(); ++i)
    if (existing[0].text(i + 1) != storedText(values[i])) stored.outcome = RowOutcome::Conflict;
  return stored;
}

// A table name cannot be a bound parameter, so the SQL takes it from the fixed list, and the
// argument is only compared with that.
std::int64_t ServerDatabase::countRows(const std::string& table) {
  static const char* const kTables[] = {"users", "devices", "snapshots", "bookings", "levels"};
  for (const char* name : kTables) {
    if (table != name) continue;
    SessionPool::Lease session = pool_.acquire();
    return session->run(std::string("SELECT COUNT(*) FROM ") + name, {}).at(0).integer(0);
  }
  throw std::invalid_argument("unknown table " + table);
}

std::vector<ServerDatabase::RowIdentity> ServerDatabase::storedRows(const std::string& table, std::int64_t uid) {
  if (table != "bookings" && table != "levels") throw std::invalid_argument("no uploaded rows in " + table);
  SessionPool::Lease session = pool_.acquire();
  SqlRows rows = session->run(std::string("SELECT did, local_id, id FROM ") +
                                  (table == "bookings" ? "bookings" : "levels") + " WHERE uid = ? ORDER BY id",
                              bound(uid));
  std::vector<RowIdentity> identities;
  identities.reserve(rows.size());
  for (const SqlRow& row : rows) identities.push_back({row.integer(0), row.integer(1), row.integer(2)});
  return identities;
}

std::optional<bool> ServerDatabase::bookingChecksumMatches(std::int64_t id) {
  SessionPool::Lease session = pool_.acquire();
  SqlRows rows = session->run("SELECT checksum_ok FROM bookings WHERE id = ?", bound(id));
  // None means no such booking, and false one whose checksum did not match; storeBooking() stores
  // these as 1 or 0.
  if (rows.empty()) return std::nullopt;
  return rows[0].integer(0) != 0;
}

}  // namespace velkan_server
