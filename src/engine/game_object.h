#pragma once
// GameObject: a named node of the scene tree. It owns its children and its
// components through unique_ptrs; destroy() takes it out of its parent's
// child list at once and frees it (children first) at the end of the frame.
// Objects are made with App::createObject (roots) or createChild.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class App;

class GameObject : public Trackable {
 public:
  GameObject(App& app, std::string name);
  ~GameObject() override;

  App& app() const { return *app_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // --- tree ---
  GameObject* parent() const { return parent_; }
  bool isRoot() const { return parent_ == nullptr; }
  // Children in order; the returned pointers stay valid until the end of the
  // frame even if a child is destroyed meanwhile.
  std::vector<GameObject*> children() const;
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t index) const;
  // A new child, appended last. `active` false creates it inactive (its
  // components' awake() then waits until it is first activated).
  GameObject& createChild(std::string name, bool active = true);
  // Moves this object under `newParent` (nullptr: becomes a root of the
  // scene), keeping its subtree; active-state hooks run if that changes.
  void setParent(GameObject* newParent);
  // Path from the root, "Root/Panel/Button".
  std::string path() const;

  // --- finding ---
  // Direct child by exact name.
  GameObject* findChild(std::string_view name) const;
  // Relative path "a/b/c" below this object (each segment a direct child).
  GameObject* findPath(std::string_view path) const;
  // First descendant (depth first, in child order) with this exact name.
  GameObject* findDescendant(std::string_view name) const;

  // --- activity ---
  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs awake (first activation), onEnable / onDisable over the subtree.
  void setActive(bool active);

  // --- scene loads ---
  // Roots marked to survive are kept by App::loadScene; on a child the flag
  // is kept but has no effect.
  void setSurviveSceneLoad(bool survive) { surviveSceneLoad_ = survive; }
  bool surviveSceneLoad() const { return surviveSceneLoad_; }

  // --- destruction ---
  // Leaves the parent's child list (or the scene's roots) now; the subtree's
  // onDisable/onDestroy run and memory is freed at the end of the frame.
  // Calling it twice is harmless.
  void destroy();
  bool isDestroyed() const { return destroyed_; }

  // --- components ---
  // Constructs T with the arguments, attaches it, and, when this object is
  // active in the hierarchy, runs awake() and onEnable() at once.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  // Creates a component by its registered type name (ComponentRegistry);
  // nullptr (and an error line) when the name is unknown.
  Component* addComponentByName(std::string_view typeName);
  // First component of type T (or derived), skipping destroyed ones. The
  // answer per type is remembered until the object's components change, so
  // repeated lookups cost a short scan of pointers, not a cast per component.
  template <class T>
  T* getComponent() const;
  // Every component of type T (or derived) in order, skipping destroyed
  // ones; remembered the same way.
  template <class T>
  std::vector<T*> getComponents() const;
  // First T on this object or any descendant (depth first).
  template <class T>
  T* getComponentInChildren() const;
  std::vector<Component*> components() const;

 private:
  friend class Lifecycle;
  friend class Scene;
  friend class Component;

  Component& attach(std::unique_ptr<Component> component);
  // Drops the remembered lookups; called whenever components_ changes or one
  // of them is destroyed.
  void forgetLookups() const { lookups_.clear(); }
  // One address per component type, the key of a remembered lookup.
  template <class T>
  static const void* lookupKey() {
    static const char key = 0;
    return &key;
  }
  struct Lookup {
    const void* type;
    void* found;  // the first T*, or nullptr when the object has no T
    bool allKnown = false;
    std::vector<void*> all;  // every T*, once getComponents<T> asked
  };
  template <class T>
  Lookup& lookup() const;

  App* app_;
  std::string name_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when it joins the tree
  bool surviveSceneLoad_ = false;
  bool destroyed_ = false;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  attach(std::move(owned));
  return ref;
}

template <class T>
GameObject::Lookup& GameObject::lookup() const {
  const void* key = lookupKey<std::remove_cv_t<T>>();
  for (Lookup& l : lookups_) {
    if (l.type == key) return l;
  }
  T* found = nullptr;
  for (const auto& c : components_) {
    if (c->isDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) {
      found = t;
      break;
    }
  }
  return lookups_.emplace_back(Lookup{key, const_cast<void*>(static_cast<const void*>(found)), false, {}});
}

template <class T>
T* GameObject::getComponent() const {
  return static_cast<T*>(lookup<T>().found);
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  Lookup& l = lookup<T>();
  if (!l.allKnown) {
    l.all.clear();
    if (l.found != nullptr) {
      for (const auto& c : components_) {
        if (c->isDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) l.all.push_back(const_cast<void*>(static_cast<const void*>(t)));
      }
    }
    l.allKnown = true;
  }
  std::vector<T*> out;
  out.reserve(l.all.size());
  for (void* t : l.all) out.push_back(static_cast<T*>(t));
  return out;
}

template <class T>
T* GameObject::getComponentInChildren() const {
  if (auto* t = getComponent<T>()) return t;
  for (const auto& child : children_) {
    if (auto* t = child->getComponentInChildren<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace engine
