/*
 * Climbs the parent chain to the nearest canvas, which alone decides: if it is switched off, the
 * result is nullptr.
 */
#include "engine/ui/ui_canvas.h"

#include "engine/game_object.h"

namespace engine {

UiCanvas* UiCanvas::enclosing(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (auto* canvas = o->getComponent<UiCanvas>()) return canvas->isActiveAndEnabled() ? canvas : nullptr;
  }
  return nullptr;
}

}  // namespace engine
