// GroupWriter: the one writer of an embedded SQLite database. SQLite lets one
// connection write at a time; a lock handed from thread to thread at every
// commit makes writers queue behind whichever of them the machine has just
// descheduled. Here requests hand their write to one thread, which runs all
// that are waiting in one transaction, each inside a savepoint of its own
// (so one that fails changes nothing and the others still commit), and
// wakes them when it is committed. Reads keep their own connections.
#pragma once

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
  struct Job {
    const Write* write;
    std::exception_ptr error;
    bool done = false;
  };
  void loop();
  void commitGroup(std::vector<Job*>& group);

  std::unique_ptr<SqlSession> session_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable committed_;
  std::vector<Job*> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace velkan_server
