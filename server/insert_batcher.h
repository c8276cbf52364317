// InsertBatcher: uploaded rows of one table stored several to a statement
// on PostgreSQL, as the SQLite backend's GroupWriter stores several to a
// commit. A request hands its row over and waits; while the batcher's
// statements are with the database, the rows that arrive meanwhile queue,
// and the request that finds a statement free sends them all as one
// multi-row INSERT ... ON CONFLICT DO NOTHING RETURNING, which commits
// alone: one round trip and one commit for the whole batch. Up to
// kMaxInFlight such statements run at once. Rows whose
// identity (uid, did, local_id) is already stored - or repeats one earlier
// in the same batch - come back as not inserted, for the caller to tell a
// resend from a conflict.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/session_pool.h"

namespace velkan_server {

class InsertBatcher {
 public:
  static constexpr std::size_t kMaxRows = 64;
  // Statements of one batcher with the database at once: a row arriving
  // while one commits goes out in the next without waiting for it.
  static constexpr int kMaxInFlight = 1;

  // `columns` lists the table's columns in the order of each row's values;
  // uid, did and local_id are among them.
  InsertBatcher(SessionPool& pool, std::string table, std::vector<std::string> columns);

  // The new row's id, or none when a row with its identity is stored (or
  // comes earlier in the same batch). Throws what the statement threw.
  std::optional<std::int64_t> insert(const SqlParams& values);

 private:
  enum State { kQueued, kDone, kSendNext };
  // Each waiting request waits on its own job, so a finished batch wakes
  // its own requests and the one that sends next, not every request queued.
  struct Job {
    const SqlParams* values;
    std::optional<std::int64_t> id;
    std::exception_ptr error;
    std::atomic<int> state{kQueued};  // changed under the batcher's mutex
  };
  // Under mutex_: takes up to kMaxRows queued jobs as the next batch.
  std::vector<std::shared_ptr<Job>> takeBatch();
  void runBatch(std::vector<std::shared_ptr<Job>>& batch);
  std::string statement(std::size_t rows);

  SessionPool& pool_;
  std::string table_;
  std::vector<std::string> columns_;
  std::size_t uid_ = 0, did_ = 0, localId_ = 0;  // positions of the identity in a row
  std::mutex statementsMutex_;
  std::vector<std::string> statements_;  // by number of rows
  std::mutex mutex_;
  std::vector<std::shared_ptr<Job>> queue_;
  int running_ = 0;
};

}  // namespace velkan_server
