// SqliteSession: one connection to the embedded database file, in WAL mode
// with synchronous=NORMAL (a commit is durable once the next checkpoint has
// run; a crash of the process loses nothing). Sessions of one file share a
// write lock, so writers of one process queue on it instead of sleeping in
// SQLite's busy handler; other processes are waited for by the busy time-out.
// Statements, transaction control included, are prepared once and kept.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/sql_session.h"

namespace velkan_server {

class SqliteSession : public SqlSession {
 public:
  SqliteSession(const std::string& path, std::shared_ptr<std::mutex> writeLock);

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  SqlRows run(std::string_view sql, const SqlParams& params) override;
  void script(const std::string& sql) override;
  void begin() override;
  void commit() override;
  void rollback() override;

  // Calls `hook` with the log's size in pages after each commit of this
  // connection, which then no longer checkpoints by itself (see
  // WalCheckpointer).
  void onWalCommit(std::function<void(int frames)> hook);

 private:
  SQLite::Statement& prepared(std::string_view sql);
  void execute(std::string_view sql);

  SQLite::Database db_;
  std::shared_ptr<std::mutex> writeLock_;
  std::unique_lock<std::mutex> writing_;
  std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
  std::function<void(int)> walHook_;
};

}  // namespace velkan_server
