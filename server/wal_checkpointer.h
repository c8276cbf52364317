// WalCheckpointer: copies an embedded database's write-ahead log back into
// the database file on a thread of its own. SQLite would otherwise run the
// checkpoint inside whichever commit passes the log's size limit - on the
// one writer, with a flush to disk that every write waiting behind it pays
// for. Here the writer only signals the log's size after each commit
// (walGrew); the checkpoint runs beside it in passive mode, which waits for
// no reader or writer. A passive checkpoint copies only what was committed
// when it began, and the log starts again from its beginning only once
// everything in it is copied, so under steady writes it would grow without
// end: past kFramesBeforeRestart the checkpointer copies the rest holding
// the writer off for that moment, and the log restarts.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "server/sql_session.h"

namespace velkan_server {

class WalCheckpointer {
 public:
  // SQLite's own threshold for its automatic checkpoint.
  static constexpr int kFramesBeforeCheckpoint = 1000;
  // About 32 MB of log with SQLite's 4 KB pages.
  static constexpr std::int64_t kFramesBeforeRestart = 8000;

  explicit WalCheckpointer(std::unique_ptr<SqlSession> session);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // The log holds `frames` pages after a commit; cheap, never waits.
  void walGrew(int frames);
  // Checkpoints run so far (tests, diagnostics).
  std::size_t checkpoints();

 private:
  void loop();
  void checkpoint();

  std::unique_ptr<SqlSession> session_;
  std::mutex mutex_;
  std::condition_variable due_;
  bool pending_ = false;
  bool stopping_ = false;
  std::size_t checkpoints_ = 0;
  std::thread thread_;
};

}  // namespace velkan_server
