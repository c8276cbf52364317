// SessionPool: the database connections of one server process, one per
// worker at most; a request borrows one for its statements. A connection
// found broken is dropped when returned and a new one is opened on demand.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "server/sql_session.h"

namespace velkan_server {

class SessionPool {
 public:
  using Factory = std::function<std::unique_ptr<SqlSession>()>;

  // Opens the first connection at once, so a wrong target fails here.
  SessionPool(Factory factory, std::size_t size);

  class Lease {
   public:
    Lease(SessionPool& pool, std::unique_ptr<SqlSession> session) : pool_(&pool), session_(std::move(session)) {}
    Lease(Lease&&) = default;
    ~Lease();
    SqlSession& operator*() const { return *session_; }
    SqlSession* operator->() const { return session_.get(); }

   private:
    SessionPool* pool_;
    std::unique_ptr<SqlSession> session_;
  };

  // Waits until a connection is free (or may be opened).
  Lease acquire();
  std::size_t size() const { return size_; }
  // A connection of its own, outside the pool.
  std::unique_ptr<SqlSession> open() const { return factory_(); }
  SqlDialect dialect() const { return dialect_; }

 private:
  void giveBack(std::unique_ptr<SqlSession> session);

  Factory factory_;
  std::size_t size_;
  SqlDialect dialect_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<SqlSession>> idle_;
  std::size_t open_ = 0;
};

}  // namespace velkan_server
