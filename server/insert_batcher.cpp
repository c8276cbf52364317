/*
 * Turns waiting requests into senders: insert() queues a job under mutex_, and one of the waiting
 * threads itself sends the batch. takeBatch() moves jobs off the queue, and runBatch() fills in
 * their ids or errors with the lock released. The sender then marks its jobs done and passes the
 * turn to the front of the queue.
 */
#include "server/insert_batcher.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace velkan_server {

namespace {

using Identity = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

std::size_t position(const std::vector<std::string>& columns, const char* name) {
  auto it = std::find(columns.begin(), columns.end(), name);
  if (it == columns.end()) throw std::invalid_argument(std::string("batched rows need a column ") + name);
  return static_cast<std::size_t>(it - columns.begin());
}

std::int64_t number(const SqlParam& param) {
  if (const auto* value = std::get_if<std::int64_t>(&param)) return *value;
  throw std::invalid_argument("a row identity that is not a number");
}

}  // namespace

InsertBatcher::InsertBatcher(SessionPool& pool, std::string table, std::vector<std::string> columns)
    : pool_(pool), table_(std::move(table)), columns_(std::move(columns)) {
  // Found once here, so a table without one of these columns fails at construction and not at its
  // first row.
  uid_ = position(columns_, "uid");
  did_ = position(columns_, "did");
  localId_ = position(columns_, "local_id");
}

// The number of rows is the index: with two columns, statements_[3] ends its VALUES in (?, ?), (?,
// ?), (?, ?). The result is a copy, since a later resize may move the strings while another thread
// still uses one.
std::string InsertBatcher::statement(std::size_t rows) {
  std::lock_guard lock(statementsMutex_);
  if (statements_.size() <= rows) statements_.resize(rows + 1);
  std::string& sql = statements_[rows];
  if (!sql.empty()) return sql;
  std::string names, marks;
  for (const std::string& column : columns_) {
    names += (names.empty() ? "" : ", ") + column;
    marks += marks.empty() ? "?" : ", ?";
  }
  sql = "INSERT INTO " + table_ + " (" + names + ") VALUES ";
  for (std::size_t i = 0; i < rows; ++i) sql += (i == 0 ? "(" : ", (") + marks + ")";
  sql += " ON CONFLICT (uid, did, local_id) DO NOTHING RETURNING id, uid, did, local_id";
  return sql;
}

std::vector<std::shared_ptr<InsertBatcher::Job>> InsertBatcher::takeBatch() {
  const std::size_t take = std::min(queue_.size(), kMaxRows);
  std::vector<std::shared_ptr<Job>> batch(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
  return batch;
}

std::optional<std::int64_t> InsertBatcher::insert(const SqlParams& values) {
  if (values.size() != columns_.size()) throw std::invalid_argument("a row of the wrong size for " + table_);
  auto job = std::make_shared<Job>();
  // The job only points at the caller's row, which stays alive because insert() waits until the
  // job is done.
  job->values = &values;
  std::unique_lock lock(mutex_);
  queue_.push_back(job);
  for (;;) {
    // Looked up again on each turn: a job told to send next may have been taken into a newcomer's
    // batch meanwhile.
    const bool queued = std::find(queue_.begin(), queue_.end(), job) != queue_.end();
    if (job->state == kDone) break;
    if (queued && running_ < kMaxInFlight) {
      // This request sends what is queued (its own row among it, unless the
      // queue is longer than a batch: then the next turn).
      ++running_;
      std::vector<std::shared_ptr<Job>> batch = takeBatch();
      lock.unlock();
      runBatch(batch);
      lock.lock();
      --running_;
      for (const auto& done : batch) {
        done->state.store(kDone, std::memory_order_release);
        done->state.notify_one();
      }
      // The oldest queued request sends the next batch.
      if (!queue_.empty()) {
        queue_.front()->state.store(kSendNext, std::memory_order_release);
        queue_.front()->state.notify_one();
      }
      continue;
    }
    // Taken into a batch already, or no statement free: wait to be told.
    job->state.store(kQueued, std::memory_order_relaxed);
    // States change under mutex_, so a kDone or kSendNext stored between this unlock and the wait
    // already differs from kQueued, and wait() returns at once.
    lock.unlock();
    job->state.wait(kQueued, std::memory_order_acquire);
    lock.lock();
  }
  if (job->error) std::rethrow_exception(job->error);
  return job->id;
}

void InsertBatcher::runBatch(std::vector<std::shared_ptr<Job>>& batch) {
  try {
    // A row whose identity came earlier in the batch is left to the caller's
    // resend check, after the first is stored.
    std::map<Identity, std::size_t> first;
    std::vector<Job*> sent;
    SqlParams params;
    params.reserve(batch.size() * columns_.size());
    for (const auto& job : batch) {
      const SqlParams& row = *job->values;
      Identity identity{number(row[uid_]), number(row[did_]), number(row[localId_])};
      // For identities A, B, A two rows are sent, and the third job keeps an empty id.
      if (!first.emplace(identity, sent.size()).second) continue;
      sent.push_back(job.get());
      params.insert(params.end(), row.begin(), row.end());
    }
    // RETURNING lists only the rows really inserted, so ids are matched back by identity and not
    // by position.
    std::map<Identity, std::int64_t> stored;
    {
      SessionPool::Lease session = pool_.acquire();
      for (const SqlRow& row : session->run(statement(sent.size()), params))
        stored[{row.integer(1), row.integer(2), row.integer(3)}] = row.integer(0);
    }
    for (const auto& [identity, index] : first) {
      auto it = stored.find(identity);
      if (it != stored.end()) sent[index]->id = it->second;
    }
  } catch (...) {
    // One statement carries the whole batch, so its failure goes to each job, and insert()
    // rethrows it in each waiting thread.
    for (const auto& job : batch) job->error = std::current_exception();
  }
}

}  // namespace velkan_server
