#pragma once
// UiEvent: a multicast callback list (a button's onClick, a pager's
// onPageChanged). Listeners run in the order they were added; a listener
// added or removed while the event runs takes effect from the next run.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = std::uint64_t;

  // Adds a listener; the id removes it again.
  Id add(Listener listener) {
    Id id = ++lastId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  // Removes a listener; unknown ids are ignored.
  void remove(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void clear() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  std::size_t size() const { return listeners_.size(); }

  // Runs every listener present when the call starts and still present when
  // its turn comes.
  void invoke(Args... args) {
    std::vector<Id> ids;
    ids.reserve(listeners_.size());
    for (const Entry& e : listeners_) ids.push_back(e.id);
    for (Id id : ids) {
      for (const Entry& e : listeners_) {
        if (e.id != id) continue;
        Listener copy = e.fn;  // the listener may remove itself
        copy(args...);
        break;
      }
    }
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  Id lastId_ = 0;
};

}  // namespace engine
