/*
 * Holds owned stores and the callbacks that null class-wide pointers. Entries leave their list
 * before they are run or destroyed, so a callback or destructor that re-enters the registry does
 * not disturb the loop. Teardown clears slots first, then stores.
 */
#include "engine/singletons.h"

#include <algorithm>
#include <atomic>

#include "engine/app.h"

namespace engine {

Singletons& currentSingletons() { return App::current().singletons(); }

Singletons::~Singletons() {
  clearInstances();
  destroyStores();
}

void Singletons::trackInstance(const Component* owner, std::function<void()> clear) {
  slots_.push_back({owner, std::move(clear)});
}

void Singletons::releaseOwner(const Component* owner) {
  std::vector<Slot> released;
  auto it = std::stable_partition(slots_.begin(), slots_.end(), [owner](const Slot& s) { return s.owner != owner; });
  std::move(it, slots_.end(), std::back_inserter(released));
  slots_.erase(it, slots_.end());
  for (Slot& s : released) s.clear();
}

void Singletons::clearInstances() {
  std::vector<Slot> all;
  all.swap(slots_);
  for (Slot& s : all) s.clear();
}

void Singletons::destroyStores() {
  // A store's destructor may reach another store (even a new one): keep
  // destroying the newest until none is left.
  while (!stores_.empty()) {
    // Renewed before the destructor runs, so find() cannot answer it from a remembered pointer to
    // this store.
    generation_ = freshGeneration();
    Erased last = std::move(stores_.back().object);
    stores_.pop_back();
    last.reset();
  }
  generation_ = freshGeneration();
}

std::uint64_t Singletons::freshGeneration() {
  // Starts at 1 because 0 marks an empty cache in find().
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
