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
  Job job{&write, nullptr, false};
  std::unique_lock lock(mutex_);
  queue_.push_back(&job);
  queued_.notify_one();
  committed_.wait(lock, [&job] { return job.done; });
  if (job.error) std::rethrow_exception(job.error);
}

void GroupWriter::loop() {
  std::vector<Job*> group;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      group.swap(queue_);
    }
    commitGroup(group);
    {
      std::lock_guard lock(mutex_);
      for (Job* job : group) job->done = true;
    }
    committed_.notify_all();
    group.clear();
  }
}

void GroupWriter::commitGroup(std::vector<Job*>& group) {
  try {
    SqlTransaction transaction(*session_);
    for (Job* job : group) {
      session_->script("SAVEPOINT one_write");
      try {
        (*job->write)(*session_);
        session_->script("RELEASE one_write");
      } catch (...) {
        job->error = std::current_exception();
        session_->script("ROLLBACK TO one_write");
        session_->script("RELEASE one_write");
      }
    }
    transaction.commit();
  } catch (...) {
    // Nothing of the group is stored: every write of it failed.
    for (Job* job : group)
      if (!job->error) job->error = std::current_exception();
  }
}

}  // namespace velkan_server
