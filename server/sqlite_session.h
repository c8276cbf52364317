// SqliteSession: one connection to the embedded database file, in WAL mode
// with synchronous=NORMAL (a commit is durable once the next checkpoint has
// run; a crash of the process loses nothing). Sessions of one file share a
// write lock, so writers of one process queue on it instead of sleeping in
// SQLite's busy handler; other processes are waited for by the busy time-out.
// Statements, transaction control included, are prepared once and kept.
// A full disk, a failed write or a lock held too long comes out as
// StorageUnavailable. A transaction is always ended: a failed COMMIT is
// rolled back, and a connection that stays inside its transaction after a
// failed ROLLBACK (SQLite keeps it open after some errors) is closed and
// opened again, so the next write starts clean.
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
  void rollback() noexcept override;

  // Calls `hook` with the log's size in pages after each commit of this
  // connection, which then no longer checkpoints by itself (see
  // WalCheckpointer).
  void onWalCommit(std::function<void(int frames)> hook);
  // True while the connection is inside a transaction.
  bool inTransaction() const;
  // How often the connection was opened again after a failed ROLLBACK.
  int reopened() const { return reopened_; }

  // The reason a SQLite result code gives for not storing, or none when the
  // code is not one of a database that cannot store for now.
  static const char* storageProblem(int resultCode);

 private:
  void open();
  SQLite::Statement& prepared(std::string_view sql);
  void execute(std::string_view sql);
  void endTransaction() noexcept;

  std::string path_;
  std::unique_ptr<SQLite::Database> db_;
  std::shared_ptr<std::mutex> writeLock_;
  std::unique_lock<std::mutex> writing_;
  std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
  std::function<void(int)> walHook_;
  int reopened_ = 0;
};

}  // namespace velkan_server
