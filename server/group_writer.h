// GroupWriter: the one writer of an embedded SQLite database. SQLite lets one
// connection write at a time; a lock handed from thread to thread at every
// commit makes writers queue behind whichever of them the machine has just
// descheduled. Here requests hand their write to one thread, which runs all
// that are waiting in one transaction, each inside a savepoint of its own
// (so one that fails changes nothing and the others still commit), and
// wakes each of them - that one alone - when it is committed. Reads keep
// their own connections.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/sql_session.h"

namespace velkan_server {

class GroupWriter {
 public:
  using Write = std::function<void(SqlSession&)>;

  explicit GroupWriter(std::unique_ptr<SqlSession> session);
  ~GroupWriter();
  GroupWriter(const GroupWriter&) = delete;
  GroupWriter& operator=(const GroupWriter&) = delete;

  // Runs `write` in the next group and waits until the group is committed;
  // an exception of `write` (or of the commit) comes out here.
  void run(const Write& write);

 private:
  // Shared by the waiting request and the writer, so the writer's wake-up
  // never touches a job its request has already left.
  struct Job {
    explicit Job(const Write& w) : write(&w) {}
    const Write* write;
    std::exception_ptr error;
    std::atomic<int> done{0};  // an int: waited for by the futex itself
  };
  using Group = std::vector<std::shared_ptr<Job>>;
  void loop();
  void commitGroup(Group& group);

  std::unique_ptr<SqlSession> session_;
  std::mutex mutex_;
  std::condition_variable queued_;
  Group queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace velkan_server
