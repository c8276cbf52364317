#include "engine/ui/ui_order.h"

#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

void bringToFront(GameObject& object) {
  if (object.isDestroyed()) return;
  GameObject* parent = object.parent();
  if (parent != nullptr) {
    if (parent->child(parent->childCount() - 1) == &object) return;
  } else {
    std::vector<GameObject*> roots = object.app().scene().roots();
    if (!roots.empty() && roots.back() == &object) return;
  }
  // Passing through a holder that is as active as the parent re-appends the
  // object without changing whether it is active, so no hook runs. The empty
  // holder is destroyed at once.
  bool parentActive = parent == nullptr || parent->activeInHierarchy();
  GameObject& holder = object.app().createObject("BringToFront", parentActive);
  object.setParent(&holder);
  object.setParent(parent);
  holder.destroy();
}

}  // namespace engine
