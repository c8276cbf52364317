// BackgroundJobs without threads (the browser build): jobs wait in order
// and run on the main thread between frames, or at once in waitIdle().
#include <exception>
#include <string>
#include <utility>

#include "engine/background_jobs.h"
#include "engine/log.h"

namespace engine {

BackgroundJobs::~BackgroundJobs() { runQueued(); }

void BackgroundJobs::post(Job job) {
  if (!job) return;
  jobs_.push_back(std::move(job));
  ++unfinished_;
}

void BackgroundJobs::waitIdle() { runQueued(); }

std::size_t BackgroundJobs::pending() const { return unfinished_; }

void BackgroundJobs::runQueued() {
  // A job may post another: it runs in this call too.
  while (!jobs_.empty()) {
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    runOne(job);
    --unfinished_;
  }
}

void BackgroundJobs::work() {}

}  // namespace engine
