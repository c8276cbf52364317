#pragma once
// Hit testing of the UI tree: which object a tap at a canvas point lands on.
// Canvases and objects are tried in reverse drawing order (the topmost
// first); inactive objects, disabled elements and points outside a clipping
// ancestor are skipped; a modal panel takes every tap that none of its
// children took.

#include "engine/game_object.h"
#include "engine/geometry.h"

namespace engine {

class App;

// The topmost raycast target at `point`, or nullptr.
GameObject* hitTest(App& app, Vec2 point);
// The same within one subtree (its root included), ignoring canvases.
GameObject* hitTestSubtree(GameObject& root, Vec2 point);

// The nearest component of type T at or above `object` whose object is
// active and which is enabled, or nullptr.
template <class T>
T* findHandlerUpwards(GameObject* object) {
  for (GameObject* o = object; o != nullptr; o = o->parent()) {
    if (!o->activeInHierarchy()) continue;
    for (T* candidate : o->template getComponents<T>()) {
      auto* component = dynamic_cast<Component*>(candidate);
      if (component != nullptr && component->isActiveAndEnabled()) return candidate;
    }
  }
  return nullptr;
}

}  // namespace engine
