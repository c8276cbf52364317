/*
 * Keeps the scene tree consistent while nodes are created, moved, switched on or off and
 * destroyed. A node is held by one unique_ptr, in its parent's list or with the scene's roots, and
 * moves hand that pointer from one holder to the next. Each change is then reported to the
 * Lifecycle, which must see the finished links, so those calls come last. destroy() only marks the
 * subtree and passes its owner to Lifecycle::defer, so raw pointers to it stay usable until the
 * sweep.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/component_registry.h"
#include "engine/lifecycle.h"
#include "engine/log.h"

namespace engine {

GameObject::GameObject(App& app, std::string name) : app_(&app), name_(std::move(name)) {}

GameObject::~GameObject() {
  // No hooks run here (they ran in the end-of-frame sweep); children go
  // before this object's components so nothing outlives what it points at.
  children_.clear();
  components_.clear();
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

GameObject* GameObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject& GameObject::createChild(std::string name, bool active) {
  auto owned = std::make_unique<GameObject>(*app_, std::move(name));
  GameObject& ref = *owned;
  ref.parent_ = this;
  ref.activeSelf_ = active;
  // A cached result, not only the child's own flag: a child made with active = true under an
  // inactive parent starts with activeSelf_ true and activeInHierarchy_ false.
  ref.activeInHierarchy_ = active && activeInHierarchy_;
  if (destroyed_) {
    // A child made on a dying object dies with it.
    ref.destroyed_ = true;
    ref.expireHandles();
  }
  children_.push_back(std::move(owned));
  app_->lifecycle_->treeChanged();
  return ref;
}

namespace {
// Moves the owning pointer out before erasing its slot, since erasing first would free the object.
// Siblings keep their order; nullptr means the object was not in the list.
std::unique_ptr<GameObject> takeFrom(std::vector<std::unique_ptr<GameObject>>& list, GameObject& object) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  return owned;
}
}  // namespace

void GameObject::setParent(GameObject* newParent) {
  if (destroyed_ || newParent == parent_) return;
  if (newParent != nullptr) {
    if (newParent->destroyed_) return;
    // The walk begins at newParent itself, so making an object its own parent is refused too. A
    // cycle would leave the subtree owning itself and make path() recurse without end.
    for (GameObject* p = newParent; p != nullptr; p = p->parent_) {
      if (p == this) {
        Log::error("GameObject.setParent: \"" + name_ + "\" cannot move below itself");
        return;
      }
    }
  }
  // From here until the push or adoptRoot, this local is the object's only owner; leaving in
  // between would free it.
  std::unique_ptr<GameObject> owned = parent_ ? takeFrom(parent_->children_, *this) : app_->scene().detachRoot(*this);
  if (!owned) return;
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(owned));
  } else {
    app_->scene().adoptRoot(std::move(owned));
  }
  app_->lifecycle_->refreshActivity(*this);
}

std::string GameObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

GameObject* GameObject::findPath(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    // With "a//b" the segments are "a", "" and "b", and the empty one is skipped. An empty path,
    // or one of slashes only, returns this object.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (segment.empty()) continue;
    at = at->findChild(segment);
    if (!at) return nullptr;
  }
  return const_cast<GameObject*>(at);
}

GameObject* GameObject::findDescendant(std::string_view name) const {
  for (const auto& c : children_) {
    // A child is tested before its own subtree, and that whole subtree before the next sibling.
    if (c->name_ == name) return c.get();
    if (GameObject* found = c->findDescendant(name)) return found;
  }
  return nullptr;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  app_->lifecycle_->refreshActivity(*this);
}

void GameObject::destroy() {
  if (destroyed_) return;
  // Holding the owner locally keeps this object alive while the subtree is marked below.
  std::unique_ptr<GameObject> owned = parent_ ? takeFrom(parent_->children_, *this) : app_->scene().detachRoot(*this);
  // Mark the whole subtree at once: handles expire and no hook or task of it
  // runs again before the sweep frees it.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    o->expireHandles();
    o->forgetLookups();
    for (const auto& c : o->components_) {
      c->destroyed_ = true;
      c->expireHandles();
    }
    for (const auto& ch : o->children_) stack.push_back(ch.get());
  }
  app_->lifecycle_->treeChanged();
  if (owned) app_->lifecycle_->defer(std::move(owned));
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.object_ = this;
  components_.push_back(std::move(component));
  // A remembered lookup may say "no T here", which the new component could make wrong, so it must
  // go before any hook can ask.
  forgetLookups();
  if (destroyed_) {
    ref.destroyed_ = true;
    ref.expireHandles();
    return ref;
  }
  app_->lifecycle_->attached(ref);
  return ref;
}

Component* GameObject::addComponentByName(std::string_view typeName) {
  std::unique_ptr<Component> made = ComponentRegistry::create(typeName);
  if (!made) {
    Log::error("GameObject.addComponentByName: unknown component type \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  return &attach(std::move(made));
}

std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (const auto& c : components_)
    if (!c->destroyed_) out.push_back(c.get());
  return out;
}

}  // namespace engine
