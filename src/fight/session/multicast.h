#pragma once
// Multicast<Args...>: a list of callbacks raised together, the framework's
// event type. Subscribers add themselves with add() and keep the token to
// remove themselves later; raising with no subscriber does nothing. A
// callback may add or remove subscribers (itself included) while the event
// is being raised: removed ones are skipped, added ones wait for the next
// raise. Raising allocates nothing for up to kInlineSubscribers (the battle
// raises some events every step); more than that take a heap snapshot.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fight {

template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Multicast() = default;
  // Subscribers belong to one event; copying an event would copy them too.
  Multicast(const Multicast&) = delete;
  Multicast& operator=(const Multicast&) = delete;

  // Adds a subscriber; the token removes it again. Empty handlers are ignored
  // (token 0).
  Token add(Handler handler) {
    if (!handler) return 0;
    auto entry = std::make_shared<Entry>(Entry{++lastToken_, std::move(handler), true});
    entries_.push_back(entry);
    return entry->token;
  }

  // Removes the subscriber with this token; false when there was none.
  bool remove(Token token) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->alive = false;
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  void clear() {
    for (auto& entry : entries_) entry->alive = false;
    entries_.clear();
  }

  bool hasSubscribers() const { return !entries_.empty(); }
  std::size_t subscriberCount() const { return entries_.size(); }

  static constexpr std::size_t kInlineSubscribers = 4;

  // Calls every subscriber in the order they were added. The snapshot keeps
  // each entry alive while it runs, even when a handler removes it or
  // destroys this event.
  void operator()(Args... args) const {
    const std::size_t count = entries_.size();
    if (count == 0) return;
    if (count <= kInlineSubscribers) {
      std::array<std::shared_ptr<Entry>, kInlineSubscribers> snapshot;
      for (std::size_t i = 0; i < count; ++i) snapshot[i] = entries_[i];
      for (std::size_t i = 0; i < count; ++i) {
        if (snapshot[i]->alive) snapshot[i]->handler(args...);
      }
      return;
    }
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (entry->alive) entry->handler(args...);
    }
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Token lastToken_ = 0;
};

}  // namespace fight
