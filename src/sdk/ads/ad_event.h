#pragma once
// A list of handlers for one event of an ad object. The ad network fires its
// events on its own thread while the game adds and removes handlers on the
// main thread, so the list is guarded; handlers run outside the guard, in the
// order they were added. A handler is identified by its owner's key, which
// removes every handler that owner added.

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Key = const void*;

  void add(Key owner, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(owner, std::move(handler));
  }

  void remove(Key owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [owner](const auto& entry) { return entry.first == owner; });
  }

  bool contains(Key owner) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : handlers_) {
      if (entry.first == owner) return true;
    }
    return false;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

  // Calls a snapshot of the handlers, so a handler may add or remove others.
  void fire(const Args&... args) const {
    std::vector<std::pair<Key, Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    for (const auto& entry : snapshot) entry.second(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Key, Handler>> handlers_;
};

}  // namespace sdk
