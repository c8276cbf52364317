/*
 * Runs SQL on one SQLite connection through statements cached by their text. A write goes begin(),
 * run() calls, then commit() or rollback(); writing_ holds the shared mutex for that whole
 * stretch, so its ownership also tells whether this session has a transaction open. Reads through
 * run() take no mutex.
 */
#include "server/sqlite_session.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace velkan_server {

SqliteSession::SqliteSession(const std::string& path, std::shared_ptr<std::mutex> writeLock)
    : db_(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX),
      writeLock_(std::move(writeLock)),
      writing_(*writeLock_, std::defer_lock) {
  // Waits for another connection's lock in steps of 100 us, up to about 5
  // s: SQLite's own busy time-out sleeps up to 100 ms a step, which is what
  // a writer held off by a moment's checkpoint would then wait.
  sqlite3_busy_handler(
      db_.getHandle(),
      [](void*, int tries) {
        if (tries >= 50000) return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        return 1;
      },
      nullptr);
  db_.exec("PRAGMA journal_mode=WAL");
  db_.exec("PRAGMA synchronous=NORMAL");
  db_.exec("PRAGMA foreign_keys=ON");
}

SQLite::Statement& SqliteSession::prepared(std::string_view sql) {
  auto it = statements_.find(std::string(sql));
  if (it == statements_.end())
    it = statements_.emplace(std::string(sql), std::make_unique<SQLite::Statement>(db_, std::string(sql))).first;
  return *it->second;
}

SqlRows SqliteSession::run(std::string_view sql, const SqlParams& params) {
  SQLite::Statement& statement = prepared(sql);
  statement.reset();
  statement.clearBindings();
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers its marks from 1, so params[0] binds to index 1.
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
  // Ends the read once the rows are copied out. A statement left unreset could keep its read
  // snapshot open and hold back a log restart. After a throw above, the reset at the start of the
  // next run does this instead.
  statement.reset();
  return rows;
}

void SqliteSession::script(const std::string& sql) { db_.exec(sql); }

void SqliteSession::execute(std::string_view sql) {
  SQLite::Statement& statement = prepared(sql);
  statement.reset();
  statement.exec();
  statement.reset();
}

void SqliteSession::onWalCommit(std::function<void(int frames)> hook) {
  // Stored before the hook is registered, since the callback calls walHook_ through the raw
  // pointer to this session. It runs on the committing thread, inside the commit.
  walHook_ = std::move(hook);
  sqlite3_wal_hook(
      db_.getHandle(),
      [](void* self, sqlite3*, const char*, int frames) {
        static_cast<SqliteSession*>(self)->walHook_(frames);
        return SQLITE_OK;
      },
      this);
}

void SqliteSession::begin() {
  // The mutex comes before BEGIN IMMEDIATE, so threads of this process queue here and not in the
  // busy handler. If BEGIN fails, no transaction exists and the mutex must be released at once.
  writing_.lock();
  try {
    execute("BEGIN IMMEDIATE");
  } catch (...) {
    writing_.unlock();
    throw;
  }
}

void SqliteSession::commit() {
  execute("COMMIT");
  // Reached only when COMMIT succeeded. If it throws, the mutex stays held so that rollback()
  // still sees an open transaction and can end it.
  writing_.unlock();
}

void SqliteSession::rollback() {
  if (!writing_.owns_lock()) return;
  try {
    execute("ROLLBACK");
  } catch (...) {
    writing_.unlock();
    throw;
  }
  writing_.unlock();
}

}  // namespace velkan_server
