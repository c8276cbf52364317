/*
 * Passes a component's requests on to its object, the task scheduler and the lifecycle. These are
 * reached through object_, so apart from isActiveAndEnabled() and typeName() the methods here need
 * an attached component.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/lifecycle.h"

namespace engine {

App& Component::app() const { return object_->app(); }

const std::string& Component::name() const { return object_->name(); }

void Component::setEnabled(bool enabled) { app().lifecycle_->setComponentEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::destroy() {
  if (destroyed_) return;
  // Set before the calls below, so that a repeated destroy() stops at the check above.
  destroyed_ = true;
  expireHandles();
  object_->forgetLookups();
  app().lifecycle_->treeChanged();
  auto& list = object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
  if (it == list.end()) return;
  std::unique_ptr<Component> owned = std::move(*it);
  list.erase(it);
  // Ownership moves on to the lifecycle because letting the pointer die here would free this
  // object inside its own member function.
  app().lifecycle_->defer(std::move(owned));
}

TaskId Component::startTask(Task task) { return app().scheduler().start(std::move(task), this); }

void Component::stopTask(TaskId id) { app().scheduler().stop(id); }

void Component::stopAllTasks() { app().scheduler().stopOwner(this); }

std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler returns a buffer from malloc, so the pointer releases it with free, not delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace engine
