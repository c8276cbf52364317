#include "server/sqlite_session.h"

namespace velkan_server {

SqliteSession::SqliteSession(const std::string& path, std::shared_ptr<std::mutex> writeLock)
    : db_(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX),
      writeLock_(std::move(writeLock)),
      writing_(*writeLock_, std::defer_lock) {
  db_.setBusyTimeout(5000);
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
  statement.reset();
  return rows;
}

void SqliteSession::script(const std::string& sql) { db_.exec(sql); }

void SqliteSession::begin() {
  writing_.lock();
  try {
    db_.exec("BEGIN IMMEDIATE");
  } catch (...) {
    writing_.unlock();
    throw;
  }
}

void SqliteSession::commit() {
  db_.exec("COMMIT");
  writing_.unlock();
}

void SqliteSession::rollback() {
  if (!writing_.owns_lock()) return;
  try {
    db_.exec("ROLLBACK");
  } catch (...) {
    writing_.unlock();
    throw;
  }
  writing_.unlock();
}

}  // namespace velkan_server
