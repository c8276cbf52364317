#include "server/wal_checkpointer.h"

namespace velkan_server {

WalCheckpointer::WalCheckpointer(std::unique_ptr<SqlSession> session)
    : session_(std::move(session)), thread_([this] { loop(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  due_.notify_one();
  thread_.join();
}

void WalCheckpointer::walGrew(int frames) {
  if (frames < kFramesBeforeCheckpoint) return;
  {
    std::lock_guard lock(mutex_);
    if (pending_) return;
    pending_ = true;
  }
  due_.notify_one();
}

std::size_t WalCheckpointer::checkpoints() {
  std::lock_guard lock(mutex_);
  return checkpoints_;
}

void WalCheckpointer::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    due_.wait(lock, [this] { return stopping_ || pending_; });
    if (stopping_) return;
    pending_ = false;
    lock.unlock();
    checkpoint();
    lock.lock();
    ++checkpoints_;
  }
}

void WalCheckpointer::checkpoint() {
  try {
    // One row: busy, pages in the log, pages copied from it.
    SqlRows passive = session_->run("PRAGMA wal_checkpoint(PASSIVE)", {});
    if (passive.empty() || passive[0].integer(1) < kFramesBeforeRestart) return;
    session_->run("PRAGMA wal_checkpoint(RESTART)", {});
  } catch (const std::exception&) {
    // Busy with another process's checkpoint, or out of disk: the log
    // keeps every commit, and the next signal tries again.
  }
}

}  // namespace velkan_server
