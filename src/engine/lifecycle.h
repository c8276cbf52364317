#pragma once
// Lifecycle: the App's part that runs component hooks in lifecycle order:
// awake/onEnable on attach and activation, onDisable on deactivation, the
// start pass and the walks (fixed step, update, draw) over a snapshot of the
// tree, and the deferred destruction at the end of the frame (children
// before parents). Every hook runs guarded: an exception is logged as an
// error and the caller goes on. Internal to the engine.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class App;
class Component;
class GameObject;
class Renderer;

class Lifecycle {
 public:
  explicit Lifecycle(App& app) : app_(app) {}

  // A component was attached to `object`.
  void attached(Component& component);
  // `object`'s active-in-hierarchy state may have changed; runs the hooks.
  void refreshActivity(GameObject& object);
  void setComponentEnabled(Component& component, bool enabled);

  // Takes ownership of an object or component that was just destroyed.
  void defer(std::unique_ptr<GameObject> object);
  void defer(std::unique_ptr<Component> component);
  bool hasDeferred() const { return !objects_.empty() || !components_.empty(); }

  enum class Walk { FixedUpdate, Update, Draw };
  // Starts pending components, then runs one hook over every started,
  // active and enabled component of the scene, in tree order.
  void walk(Walk which, Renderer* renderer = nullptr);

  // Runs onDisable/onDestroy of everything destroyed and frees it (children
  // before parents; components destroyed by those hooks too).
  void flushDestructions();

  // The tree's structure, an object's activity or a component's enabled
  // state changed: the next walk collects its components again.
  void treeChanged() { ++treeVersion_; }
  std::uint64_t treeVersion() const { return treeVersion_; }

  // Runs a component hook guarded; `hook` names it in the error line.
  void call(Component& component, std::string_view hook, void (Component::*fn)());

 private:
  void propagate(GameObject& object, bool active);
  void finalizeSubtree(GameObject& object, std::vector<Component*>& dying);
  void collect(GameObject& object, std::vector<Component*>& out);
  // The Component::kIdle* bit of the walk's hook.
  static unsigned char idleBit(Walk which);
  // Collects collected_ again and the walk lists from it.
  void recollect();
  // Starts what has not started; true when every listed component has.
  bool startPending(const std::vector<Component*>& list);
  // Runs one hook over `list`. With `dropIdle`, a component found not to
  // override that hook leaves the list (the kept lists only).
  void runHook(std::vector<Component*>& list, Walk which, Renderer* renderer, bool dropIdle);

  App& app_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<Component>> components_;
  // The components of the last collect, kept while the tree is unchanged
  // (collectedVersion_ == treeVersion_). A walk goes over this list as it
  // was when the walk began: what joins the tree meanwhile waits for the
  // next walk, what dies meanwhile is skipped (and freed only at the end of
  // the frame, after every walk).
  std::vector<Component*> collected_;
  // Per walk (Walk's order), the kept components that may override its
  // hook: those found idle leave, so a frame visits only what has work.
  std::vector<Component*> walkLists_[3];
  // Whether some kept component may still wait for its start().
  bool startsPending_ = true;
  std::uint64_t treeVersion_ = 1;
  std::uint64_t collectedVersion_ = 0;
  int walkDepth_ = 0;
};

}  // namespace engine
