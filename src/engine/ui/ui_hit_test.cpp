/*
 * Finds the object under a point by walking the tree against the drawing order, children before
 * their parent, so the first hit is the topmost. The nearest canvas on the way down decides
 * whether elements count.
 */
#include "engine/ui/ui_hit_test.h"

#include "engine/app.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_panel.h"

namespace engine {
namespace {

// Children before the object itself, last child first: the reverse of the
// drawing order.
GameObject* hitNode(GameObject& object, Vec2 point, bool underCanvas) {
  if (!object.activeInHierarchy()) return nullptr;
  // A nested canvas replaces the inherited answer both ways: off hides what an outer one shows, on
  // works under a disabled one.
  if (auto* canvas = object.getComponent<UiCanvas>()) underCanvas = canvas->isActiveAndEnabled();

  std::vector<UiElement*> elements;
  bool clips = false;
  for (UiElement* e : object.getComponents<UiElement>()) {
    if (!e->isActiveAndEnabled()) continue;
    elements.push_back(e);
    clips = clips || e->clipsChildren();
  }
  Rect rect = uiRect(object);
  bool inside = rect.contains(point);

  // Children may stick out of a parent that does not clip, so a miss here must not end the search.
  if (inside || !clips) {
    // A hit test changes nothing: the children are read in place.
    for (std::size_t i = object.childCount(); i-- > 0;) {
      if (GameObject* hit = hitNode(*object.child(i), point, underCanvas)) return hit;
    }
  }
  if (!underCanvas) return nullptr;
  for (UiElement* e : elements) {
    if (inside && e->raycastTarget()) return &object;
    auto* panel = dynamic_cast<UiPanel*>(e);
    if (panel != nullptr && panel->modal()) return &object;  // swallows taps anywhere
  }
  return nullptr;
}

}  // namespace

GameObject* hitTest(App& app, Vec2 point) {
  std::vector<GameObject*> roots = app.scene().roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (GameObject* hit = hitNode(**it, point, false)) return hit;
  }
  return nullptr;
}

// Starts with true so that a subtree without a canvas of its own can be hit.
GameObject* hitTestSubtree(GameObject& root, Vec2 point) { return hitNode(root, point, true); }

}  // namespace engine
