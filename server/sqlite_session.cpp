#include "server/sqlite_session.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace velkan_server {

namespace {

// Runs `work`, turning SQLite's "cannot store for now" errors into StorageUnavailable.
template <typename Work>
auto sqliteGuarded(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const SQLite::Exception& e) {
    if (const char* problem = SqliteSession::storageProblem(e.getErrorCode())) throw StorageUnavailable(problem);
    throw;
  }
}

// Resets a statement however its run ends, so no half-read statement keeps
// a read snapshot (and the log) pinned.
struct ResetOnExit {
  SQLite::Statement& statement;
  ~ResetOnExit() { statement.tryReset(); }
};

}  // namespace

const char* SqliteSession::storageProblem(int resultCode) {
  switch (resultCode & 0xff) {
    case SQLITE_FULL:
      return "the database's disk is full";
    case SQLITE_IOERR:
      return "the database's disk cannot be written";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "the database is locked by another program";
    case SQLITE_READONLY:
      return "the database is read-only";
    case SQLITE_CANTOPEN:
      return "the database file cannot be opened";
    default:
      return nullptr;
  }
}

SqliteSession::SqliteSession(const std::string& path, std::shared_ptr<std::mutex> writeLock)
    : path_(path), writeLock_(std::move(writeLock)), writing_(*writeLock_, std::defer_lock) {
  open();
}

void SqliteSession::open() {
  statements_.clear();
  db_ = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
  // Waits for another connection's lock in steps of 100 us, up to about 5
  // s: SQLite's own busy time-out sleeps up to 100 ms a step, which is what
  // a writer held off by a moment's checkpoint would then wait.
  sqlite3_busy_handler(
      db_->getHandle(),
      [](void*, int tries) {
        if (tries >= 50000) return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        return 1;
      },
      nullptr);
  db_->exec("PRAGMA journal_mode=WAL");
  db_->exec("PRAGMA synchronous=NORMAL");
  db_->exec("PRAGMA foreign_keys=ON");
  if (walHook_) onWalCommit(walHook_);
}

SQLite::Statement& SqliteSession::prepared(std::string_view sql) {
  auto it = statements_.find(std::string(sql));
  if (it == statements_.end())
    it = statements_.emplace(std::string(sql), std::make_unique<SQLite::Statement>(*db_, std::string(sql))).first;
  return *it->second;
}

SqlRows SqliteSession::run(std::string_view sql, const SqlParams& params) {
  return sqliteGuarded([&] {
    SQLite::Statement& statement = prepared(sql);
    ResetOnExit reset{statement};
    statement.reset();
    statement.clearBindings();
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      if (const auto* number = std::get_if<std::int64_t>(&params[i]))
        statement.bind(index, static_cast<std::int64_t>(*number));
      else
        statement.bind(index, std::get<std::string>(params[i]));
    }
    SqlRows rows;
    while (statement.executeStep()) {
      SqlRow row;
      const int columns = statement.getColumnCount();
      row.fields.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        SQLite::Column column = statement.getColumn(c);
        if (column.isNull())
          row.fields.emplace_back(std::nullopt);
        else
          row.fields.emplace_back(column.getString());
      }
      rows.push_back(std::move(row));
    }
    return rows;
  });
}

void SqliteSession::script(const std::string& sql) {
  sqliteGuarded([&] { db_->exec(sql); });
}

void SqliteSession::execute(std::string_view sql) {
  sqliteGuarded([&] {
    SQLite::Statement& statement = prepared(sql);
    ResetOnExit reset{statement};
    statement.reset();
    statement.exec();
  });
}

void SqliteSession::onWalCommit(std::function<void(int frames)> hook) {
  walHook_ = std::move(hook);
  sqlite3_wal_hook(
      db_->getHandle(),
      [](void* self, sqlite3*, const char*, int frames) {
        static_cast<SqliteSession*>(self)->walHook_(frames);
        return SQLITE_OK;
      },
      this);
}

bool SqliteSession::inTransaction() const { return sqlite3_get_autocommit(db_->getHandle()) == 0; }

void SqliteSession::begin() {
  writing_.lock();
  try {
    // A transaction left open here would make BEGIN fail for good.
    if (inTransaction()) endTransaction();
    execute("BEGIN IMMEDIATE");
  } catch (...) {
    endTransaction();
    writing_.unlock();
    throw;
  }
}

void SqliteSession::commit() {
  try {
    execute("COMMIT");
  } catch (...) {
    rollback();
    throw;
  }
  writing_.unlock();
}

void SqliteSession::rollback() noexcept {
  if (!writing_.owns_lock()) return;
  endTransaction();
  writing_.unlock();
}

void SqliteSession::endTransaction() noexcept {
  if (!inTransaction()) return;
  try {
    execute("ROLLBACK");
  } catch (...) {
    // Still inside it (the ROLLBACK itself failed): checked below.
  }
  if (!inTransaction()) return;
  try {
    // Closing the connection drops its transaction; nothing of it was committed.
    ++reopened_;
    open();
  } catch (...) {
    // Cannot even open the file now: the next begin() tries again.
  }
}

}  // namespace velkan_server
