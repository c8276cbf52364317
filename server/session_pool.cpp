/*
 * Lends out sessions under one mutex. open_ counts those idle, lent or still being opened, so it
 * never passes size_, and a lease's destructor returns its session and wakes one waiter.
 */
#include "server/session_pool.h"

namespace velkan_server {

SessionPool::SessionPool(Factory factory, std::size_t size) : factory_(std::move(factory)), size_(size ? size : 1) {
  std::unique_ptr<SqlSession> first = factory_();
  dialect_ = first->dialect();
  idle_.push_back(std::move(first));
  open_ = 1;
}

SessionPool::Lease::~Lease() {
  if (session_) pool_->giveBack(std::move(session_));
}

SessionPool::Lease SessionPool::acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
  if (!idle_.empty()) {
    std::unique_ptr<SqlSession> session = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(session));
  }
  // The slot is counted before unlocking, so other threads cannot pass size_ while the factory
  // connects; a throw gives it back.
  ++open_;
  lock.unlock();
  try {
    return Lease(*this, factory_());
  } catch (...) {
    std::lock_guard relock(mutex_);
    --open_;
    freed_.notify_one();
    throw;
  }
}

void SessionPool::giveBack(std::unique_ptr<SqlSession> session) {
  std::lock_guard lock(mutex_);
  if (session->healthy())
    idle_.push_back(std::move(session));
  else
    --open_;
  freed_.notify_one();
}

}  // namespace velkan_server
