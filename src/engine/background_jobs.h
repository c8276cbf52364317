#pragma once
// BackgroundJobs: one worker thread that runs work handed to it from the
// main thread, in the order it was posted, so that slow work nothing waits
// for (writing a file and syncing it to disk) stays out of the frame. The
// worker starts with the first job. waitIdle() blocks until everything
// posted so far has run (before reading what the jobs wrote, and at
// teardown); the destructor runs what is left and joins the worker. An
// exception escaping a job is logged as an error ("Background job threw:
// <message>") and the next job still runs.
//
// A job runs on the worker thread: it owns copies of what it needs and
// touches no scene object. The browser build has no threads: there the jobs
// wait for runQueued(), which the App calls between frames, and waitIdle()
// runs them at once (background_jobs_web.cpp).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class BackgroundJobs {
 public:
  using Job = std::function<void()>;

  BackgroundJobs() = default;
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;
  ~BackgroundJobs();

  // Thread-safe. Empty jobs are ignored.
  void post(Job job);
  // Blocks until every job posted before the call has finished.
  void waitIdle();
  // Jobs posted and not finished yet (the one running included).
  std::size_t pending() const;
  // Without a worker thread: runs the jobs posted so far, in order. With
  // one (every native build) it does nothing.
  void runQueued();

 private:
  void work();
  // Runs one job, logging what escapes it.
  static void runOne(Job& job);

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker: a job came, or stop
  std::condition_variable idle_;  // waitIdle: a job finished
  std::deque<Job> jobs_;
  std::size_t unfinished_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
