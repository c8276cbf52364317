#pragma once
// UiCanvas: the root of a UI subtree. Only elements below an active canvas
// are drawn and receive taps. A canvas on a root object spans the whole
// 1280x720 reference canvas; a nested one is laid out like any child.

#include "engine/component.h"

namespace engine {

class GameObject;

class UiCanvas : public Component {
 public:
  // The nearest active and enabled canvas at or above `object`, or nullptr.
  static UiCanvas* enclosing(const GameObject& object);
};

}  // namespace engine
