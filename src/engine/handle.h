#pragma once
// Non-owning handles to engine objects. A Handle<T> points at a GameObject or
// Component and turns empty the moment its target is destroyed (destroy()
// called), so code that outlives a frame never touches a dead object.

#include <memory>

namespace engine {

// Base of everything a Handle can point at: holds the token that handles
// watch. The token dies when the object is destroyed (or freed).
class Trackable {
 public:
  Trackable() : token_(std::make_shared<char>(0)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() = default;

  // The token handles observe; empty once the object is destroyed.
  std::weak_ptr<const void> lifeToken() const { return token_; }

 protected:
  // Called by the engine when the object is destroyed: every handle expires.
  void expireHandles() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

// A weak, typed reference. Empty handles and handles to destroyed objects
// both answer nullptr from get().
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target) : ptr_(target) {  // NOLINT: implicit from a pointer is the point
    if (target) token_ = target->lifeToken();
  }

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace engine
