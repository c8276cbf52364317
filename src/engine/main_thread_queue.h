#pragma once
// MainThreadQueue: work posted from any thread, run on the main thread once
// per frame by the App loop (after the task pass). Work posted while the
// queue drains runs in the next frame; clear() drops what is left.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  using Work = std::function<void()>;

  // Thread-safe.
  void post(Work work);
  // Main thread: runs everything posted before the call, in posting order.
  // An exception from one item is logged and the rest still run. Returns the
  // number of items run.
  std::size_t drain();
  // Drops every pending item unrun (teardown).
  void clear();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Work> items_;
};

}  // namespace engine
