/*
 * Holds callables behind a mutex until drain() runs them or clear() drops them. Both swap the
 * whole list out under the lock and handle it unlocked, so running work may call post() without
 * deadlocking.
 */
#include "engine/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/log.h"

namespace engine {

void MainThreadQueue::post(Work work) {
  // Calling an empty std::function would throw in drain(), so it is never queued.
  if (!work) return;
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back(std::move(work));
}

std::size_t MainThreadQueue::drain() {
  std::vector<Work> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(items_);
  }
  for (Work& work : batch) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::error(std::string("Posted work threw: ") + e.what());
    } catch (...) {
      Log::error("Posted work threw an unknown exception");
    }
  }
  return batch.size();
}

void MainThreadQueue::clear() {
  std::vector<Work> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(items_);
  }
  // Destroyed outside the lock: a captured object's destructor may post.
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_.size();
}

}  // namespace engine
