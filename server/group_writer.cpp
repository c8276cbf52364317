#include "server/group_writer.h"

namespace velkan_server {

GroupWriter::GroupWriter(std::unique_ptr<SqlSession> session)
    : session_(std::move(session)), thread_([this] { loop(); }) {}

GroupWriter::~GroupWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  thread_.join();
}

void GroupWriter::run(const Write& write) {
  auto job = std::make_shared<Job>(write);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
  }
  queued_.notify_one();
  job->done.wait(0, std::memory_order_acquire);
  // The error leaves the job on this thread: the exception is then released
  // here alone, never by the writer dropping its share of the job (the
  // exception's own count lives in the uninstrumented runtime).
  if (std::exception_ptr error = std::move(job->error)) std::rethrow_exception(error);
}

void GroupWriter::loop() {
  Group group;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      group.swap(queue_);
    }
    commitGroup(group);
    for (const std::shared_ptr<Job>& job : group) {
      job->done.store(1, std::memory_order_release);
      job->done.notify_one();
    }
    group.clear();
  }
}

void GroupWriter::commitGroup(Group& group) {
  try {
    SqlTransaction transaction(*session_);
    for (const std::shared_ptr<Job>& job : group) {
      session_->run("SAVEPOINT one_write", {});
      try {
        (*job->write)(*session_);
        session_->run("RELEASE one_write", {});
      } catch (...) {
        job->error = std::current_exception();
        try {
          session_->run("ROLLBACK TO one_write", {});
          session_->run("RELEASE one_write", {});
        } catch (...) {
          // The whole transaction is gone with it (a full disk): the group
          // fails for the write's own reason, not the savepoint's.
          std::rethrow_exception(job->error);
        }
      }
    }
    transaction.commit();
  } catch (...) {
    // Nothing of the group is stored: every write of it failed.
    for (const std::shared_ptr<Job>& job : group)
      if (!job->error) job->error = std::current_exception();
  }
}

}  // namespace velkan_server
