#include "engine/lifecycle.h"

#include <cassert>
#include <exception>
#include <string>

#include "engine/app.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/renderer.h"

namespace engine {

namespace {
std::string hookLabel(const Component& component, std::string_view hook) {
  std::string label = component.typeName();
  label += '.';
  label += hook;
  label += "() on \"";
  label += component.gameObject().path();
  label += '"';
  return label;
}
}  // namespace

void Lifecycle::call(Component& component, std::string_view hook, void (Component::*fn)()) {
  try {
    (component.*fn)();
  } catch (const std::exception& e) {
    Log::error(hookLabel(component, hook) + " threw: " + e.what());
  } catch (...) {
    Log::error(hookLabel(component, hook) + " threw an unknown exception");
  }
}

void Lifecycle::attached(Component& component) {
  treeChanged();
  GameObject& object = component.gameObject();
  if (!object.activeInHierarchy_ || object.destroyed_) return;
  component.awoken_ = true;
  call(component, "awake", &Component::awake);
  if (!component.destroyed_ && component.enabled_ && object.activeInHierarchy_ && !component.enabledNotified_) {
    component.enabledNotified_ = true;
    call(component, "onEnable", &Component::onEnable);
  }
}

void Lifecycle::setComponentEnabled(Component& component, bool enabled) {
  if (component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  treeChanged();
  if (component.destroyed_ || !component.awoken_) return;
  if (enabled && component.gameObject().activeInHierarchy_ && !component.enabledNotified_) {
    component.enabledNotified_ = true;
    call(component, "onEnable", &Component::onEnable);
  } else if (!enabled && component.enabledNotified_) {
    component.enabledNotified_ = false;
    call(component, "onDisable", &Component::onDisable);
  }
}

void Lifecycle::refreshActivity(GameObject& object) {
  // Also the end of every re-parenting: the tree order may have changed.
  treeChanged();
  if (object.destroyed_) return;
  bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  bool active = parentActive && object.activeSelf_;
  if (active != object.activeInHierarchy_) propagate(object, active);
}

void Lifecycle::propagate(GameObject& object, bool active) {
  treeChanged();
  object.activeInHierarchy_ = active;
  // Hooks may add or destroy components and children: walk snapshots and
  // skip what died meanwhile. Components added meanwhile ran their own hooks.
  std::vector<Component*> components = object.components();
  for (Component* c : components) {
    if (c->destroyed_ || object.activeInHierarchy_ != active) continue;
    if (active) {
      if (!c->awoken_) {
        c->awoken_ = true;
        call(*c, "awake", &Component::awake);
      }
      if (!c->destroyed_ && c->enabled_ && object.activeInHierarchy_ && !c->enabledNotified_) {
        c->enabledNotified_ = true;
        call(*c, "onEnable", &Component::onEnable);
      }
    } else if (c->enabledNotified_) {
      c->enabledNotified_ = false;
      call(*c, "onDisable", &Component::onDisable);
    }
  }
  for (GameObject* child : object.children()) {
    if (child->destroyed_ || child->parent_ != &object) continue;
    bool childActive = object.activeInHierarchy_ && child->activeSelf_;
    if (childActive != child->activeInHierarchy_) propagate(*child, childActive);
  }
}

void Lifecycle::defer(std::unique_ptr<GameObject> object) {
  treeChanged();
  objects_.push_back(std::move(object));
}

void Lifecycle::defer(std::unique_ptr<Component> component) {
  treeChanged();
  components_.push_back(std::move(component));
}

void Lifecycle::collect(GameObject& object, std::vector<Component*>& out) {
  if (!object.activeInHierarchy_ || object.destroyed_) return;
  for (const auto& c : object.components_) {
    if (c->enabled_ && !c->destroyed_) out.push_back(c.get());
  }
  for (const auto& child : object.children_) collect(*child, out);
}

unsigned char Lifecycle::idleBit(Walk which) {
  return which == Walk::FixedUpdate ? Component::kIdleFixedUpdate
         : which == Walk::Update    ? Component::kIdleUpdate
                                    : Component::kIdleDraw;
}

void Lifecycle::recollect() {
  collected_.clear();
  for (GameObject* root : app_.scene().roots()) collect(*root, collected_);
  for (Walk which : {Walk::FixedUpdate, Walk::Update, Walk::Draw}) {
    std::vector<Component*>& list = walkLists_[static_cast<int>(which)];
    const unsigned char idle = idleBit(which);
    list.clear();
    for (Component* c : collected_) {
      if ((c->idleHooks_ & idle) == 0) list.push_back(c);
    }
  }
  startsPending_ = true;
  collectedVersion_ = treeVersion_;
}

bool Lifecycle::startPending(const std::vector<Component*>& list) {
  bool allStarted = true;
  for (Component* c : list) {
    if (c->started_) continue;
    if (c->isActiveAndEnabled()) {
      c->started_ = true;
      call(*c, "start", &Component::start);
    } else {
      allStarted = false;
    }
  }
  return allStarted;
}

void Lifecycle::runHook(std::vector<Component*>& list, Walk which, Renderer* renderer, bool dropIdle) {
  const unsigned char idle = idleBit(which);
  std::size_t kept = 0;
  for (Component* c : list) {
    // Indexing the list is safe: hooks never change a kept list (a nested
    // walk collects its own, and the kept ones are collected again only by
    // the next outermost walk).
    if ((c->idleHooks_ & idle) == 0 && c->started_ && c->isActiveAndEnabled()) {
      switch (which) {
        case Walk::FixedUpdate:
          call(*c, "fixedUpdate", &Component::fixedUpdate);
          break;
        case Walk::Update:
          call(*c, "update", &Component::update);
          break;
        case Walk::Draw:
          if (renderer) {
            try {
              c->draw(*renderer);
            } catch (const std::exception& e) {
              Log::error(hookLabel(*c, "draw") + " threw: " + e.what());
            } catch (...) {
              Log::error(hookLabel(*c, "draw") + " threw an unknown exception");
            }
          }
          break;
      }
    }
    if (!dropIdle || (c->idleHooks_ & idle) == 0) list[kept++] = c;
  }
  list.resize(kept);
}

void Lifecycle::walk(Walk which, Renderer* renderer) {
  // The outermost walk reuses the kept lists (collecting again only after a
  // change); a walk nested in a hook collects a list of its own, leaving
  // the outer walk's lists as they were.
  if (walkDepth_ > 0) {
    std::vector<Component*> local;
    for (GameObject* root : app_.scene().roots()) collect(*root, local);
    ++walkDepth_;
    startPending(local);
    runHook(local, which, renderer, false);
    --walkDepth_;
    return;
  }
  if (collectedVersion_ != treeVersion_) recollect();
  ++walkDepth_;
  // Once every kept component has started, the start pass has nothing to do
  // until the tree changes (a component that joins or wakes changes it).
  if (startsPending_) startsPending_ = !startPending(collected_);
  runHook(walkLists_[static_cast<int>(which)], which, renderer, true);
  --walkDepth_;
}

void Lifecycle::finalizeSubtree(GameObject& object, std::vector<Component*>& dying) {
  for (const auto& child : object.children_) finalizeSubtree(*child, dying);
  for (const auto& c : object.components_) dying.push_back(c.get());
}

void Lifecycle::flushDestructions() {
  while (hasDeferred()) {
    std::vector<std::unique_ptr<Component>> components = std::move(components_);
    std::vector<std::unique_ptr<GameObject>> objects = std::move(objects_);
    components_.clear();
    objects_.clear();

    // Children before parents; loose components first, while their objects
    // are surely alive.
    std::vector<Component*> dying;
    for (const auto& c : components) dying.push_back(c.get());
    for (const auto& o : objects) finalizeSubtree(*o, dying);

    // Task frames go first, while whatever their waits refer to still exists.
    for (Component* c : dying) app_.scheduler().stopOwner(c);
    app_.scheduler().sweep();

    for (Component* c : dying) {
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        call(*c, "onDisable", &Component::onDisable);
      }
      if (c->awoken_) call(*c, "onDestroy", &Component::onDestroy);
      // Tasks a hook started on a dying component never run.
      app_.scheduler().stopOwner(c);
      app_.singletons().releaseOwner(c);
    }
    app_.scheduler().sweep();
    // Freed here: subtrees (children first by unique_ptr order does not
    // matter any more, no hook runs in destructors).
    components.clear();
    objects.clear();
  }
}

}  // namespace engine
