/*
 * Jobs pass from post() through a mutex-guarded deque to one worker thread, while unfinished_
 * counts the queued and running ones so that waitIdle() can sleep until it is zero.
 */
#include "engine/background_jobs.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/log.h"

namespace engine {

BackgroundJobs::~BackgroundJobs() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void BackgroundJobs::post(Job job) {
  if (!job) return;
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ++unfinished_;
    // Checked under the lock, so two first posts cannot start two workers.
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  wake_.notify_one();
}

void BackgroundJobs::waitIdle() {
  std::unique_lock lock(mutex_);
  // Must not be reached from inside a job: the running job is still counted, so the wait would
  // never end.
  idle_.wait(lock, [this] { return unfinished_ == 0; });
}

std::size_t BackgroundJobs::pending() const {
  const std::lock_guard lock(mutex_);
  return unfinished_;
}

void BackgroundJobs::runQueued() {}

void BackgroundJobs::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Stopping still runs what was posted: a job dropped is a file lost.
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // The job runs unlocked, so it and other threads can post() meanwhile.
    lock.unlock();
    runOne(job);
    job = nullptr;  // its captures go before it counts as finished
    lock.lock();
    --unfinished_;
    if (unfinished_ == 0) idle_.notify_all();
  }
}

}  // namespace engine
