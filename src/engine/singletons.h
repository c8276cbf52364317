#pragma once
// Singletons: the App's registry of process-wide objects. It owns every store
// made through a class-wide getInstance() (created on first use, destroyed in
// reverse creation order at teardown, so each App starts fresh) and tracks
// the class-wide `instance` slots of long-lived controllers, clearing a slot
// when its component is destroyed and all of them at teardown.
//
//   DataLevels& DataLevels::getInstance() {
//     return engine::App::current().singletons().get<DataLevels>();
//   }
//   void ProfileController::awake() {
//     if (!engine::claimInstance(this, instance)) return;  // a later copy
//     ...
//   }

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;

class Singletons {
 public:
  Singletons() = default;
  Singletons(const Singletons&) = delete;
  Singletons& operator=(const Singletons&) = delete;
  ~Singletons();

  // The one T, default-constructed on first use.
  template <class T>
  T& get() {
    if (T* existing = find<T>()) return *existing;
    auto holder = std::make_unique<Typed<T>>();
    T& ref = holder->value;
    stores_.push_back({&typeid(T), std::move(holder)});
    return ref;
  }
  // Called on every getInstance(), many times a step: the store found last
  // answers at once while this registry has lost no store (its generation
  // is unchanged). A search compares type_info objects first; comparing
  // type names (a string compare per store) is only the fall-back for a
  // type whose type_info is not unique in the process.
  template <class T>
  T* find() const {
    struct Remembered {
      std::uint64_t generation = 0;
      T* store = nullptr;
    };
    // Per thread: a reader on another thread never races this one.
    thread_local Remembered remembered;
    if (remembered.generation == generation_) return remembered.store;
    T* found = search<T>();
    if (found != nullptr) remembered = {generation_, found};
    return found;
  }
  std::size_t storeCount() const { return stores_.size(); }

  // Records `slot` as holding `owner`; the slot is set to nullptr when the
  // owner is destroyed and at teardown.
  void trackInstance(const Component* owner, std::function<void()> clear);
  // Called by the engine when a component is destroyed.
  void releaseOwner(const Component* owner);
  // Teardown: clears every tracked slot.
  void clearInstances();
  // Teardown: destroys the stores, newest first (also any a destructor makes).
  void destroyStores();

 private:
  // Type-erased owner of one store.
  struct Holder {
    virtual ~Holder() = default;
  };
  template <class T>
  struct Typed final : Holder {
    T value;
  };
  template <class T>
  T* search() const {
    const std::type_info& type = typeid(T);
    for (const auto& s : stores_)
      if (s.type == &type) return &static_cast<Typed<T>*>(s.object.get())->value;
    for (const auto& s : stores_)
      if (*s.type == type) return &static_cast<Typed<T>*>(s.object.get())->value;
    return nullptr;
  }
  // A number no other registry and no earlier state of this one had: taken
  // at construction and whenever a store is destroyed, so a remembered
  // store is never one that was freed.
  static std::uint64_t freshGeneration();

  using Erased = std::unique_ptr<Holder>;
  struct Store {
    const std::type_info* type;
    Erased object;
  };
  struct Slot {
    const Component* owner;
    std::function<void()> clear;
  };
  std::vector<Store> stores_;
  std::vector<Slot> slots_;
  std::uint64_t generation_ = freshGeneration();
};

// Registers `self` in a long-lived controller's class-wide `slot`. When the
// slot already holds another live (not destroyed) controller, `self` destroys its object and
// leaves the slot alone: returns false, and awake() should return at once.
template <class T>
bool claimInstance(T* self, T*& slot);

}  // namespace engine

namespace engine {
// The running App's registry (singletons.cpp).
Singletons& currentSingletons();

template <class T>
bool claimInstance(T* self, T*& slot) {
  if (slot != nullptr && slot != self && !slot->isDestroyed()) {
    self->gameObject().destroy();
    return false;
  }
  slot = self;
  T** where = &slot;
  currentSingletons().trackInstance(self, [where, self] {
    if (*where == self) *where = nullptr;
  });
  return true;
}
}  // namespace engine
