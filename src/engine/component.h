#pragma once
// Component: behaviour attached to a GameObject. The engine calls its hooks
// in the order of the lifecycle (awake, onEnable, start, fixedUpdate/update,
// onDisable, onDestroy); a component never calls them itself. Components are
// owned by their object and freed with it at the end of a frame.

#include <string>
#include <string_view>

#include "engine/handle.h"
#include "engine/task.h"

namespace engine {

class App;
class GameObject;
class Renderer;

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *object_; }
  // False until the component is attached to an object.
  bool attached() const { return object_ != nullptr; }
  App& app() const;
  // Name of the owning object (what logs and finds use).
  const std::string& name() const;

  // A disabled component gets no update/fixedUpdate/draw; toggling it calls
  // onEnable/onDisable when its object is active in the hierarchy.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, awoken, not destroyed and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }
  bool hasStarted() const { return started_; }

  // Same as gameObject().getComponent<T>().
  template <class T>
  T* getComponent() const;

  // Destroys this component alone (hooks run and memory is freed at the end
  // of the frame). To remove the whole object use gameObject().destroy().
  void destroy();

  // Hands a coroutine to the scheduler with this component as owner and runs
  // it at once up to its first co_await. When this component is destroyed the
  // task never resumes again. Returns an id for stopTask.
  TaskId startTask(Task task);
  // Stops one of this component's tasks (it never resumes); unknown ids are
  // ignored.
  void stopTask(TaskId id);
  void stopAllTasks();

  // Type name used in error lines; the default is the demangled C++ name.
  virtual std::string typeName() const;

 protected:
  virtual void awake() {}
  virtual void start() {}
  // The defaults of update, fixedUpdate and draw do nothing and tell the
  // walks that this component need not be walked for that hook again (an
  // override never calls them).
  virtual void update() { idleHooks_ |= kIdleUpdate; }
  virtual void fixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Drawing pass: called for every active and enabled component, parents
  // before children and in component order, after the frame's updates.
  virtual void draw(Renderer&) { idleHooks_ |= kIdleDraw; }

 private:
  friend class GameObject;
  friend class Lifecycle;

  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  // True while onEnable has run without a matching onDisable.
  bool enabledNotified_ = false;
  // Hooks found not overridden (kIdle* bits), skipped by the walks.
  static constexpr unsigned char kIdleUpdate = 1;
  static constexpr unsigned char kIdleFixedUpdate = 2;
  static constexpr unsigned char kIdleDraw = 4;
  unsigned char idleHooks_ = 0;
};

}  // namespace engine

// Completes Component::getComponent, which needs GameObject.
#include "engine/game_object.h"
