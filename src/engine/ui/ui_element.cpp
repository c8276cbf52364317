#include "engine/ui/ui_element.h"

#include "engine/color.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"

namespace engine {
namespace {

// Intersection of the rectangles of every clipping ancestor (not the object
// itself), or nullopt when none clips.
std::optional<Rect> ancestorClip(const GameObject& object) {
  std::optional<Rect> clip;
  for (const GameObject* o = object.parent(); o != nullptr; o = o->parent()) {
    for (const UiElement* e : o->getComponents<UiElement>()) {
      if (!e->clipsChildren() || !e->isActiveAndEnabled()) continue;
      Rect r = uiRect(*o);
      clip = clip ? clip->intersect(r) : r;
      break;
    }
  }
  return clip;
}

}  // namespace

Rect UiElement::rect() const { return uiRect(gameObject()); }

void UiElement::draw(Renderer& renderer) {
  if (UiCanvas::enclosing(gameObject()) == nullptr) return;
  Rect r = rect();
  std::optional<Rect> clip = ancestorClip(gameObject());
  if (!clip) {
    drawElement(renderer, r);
    if (focusRing_) drawFocusRing(renderer, r);
    return;
  }
  if (clip->intersect(r).empty()) return;  // scrolled out of view
  renderer.pushClip(*clip);
  drawElement(renderer, r);
  if (focusRing_) drawFocusRing(renderer, r);
  renderer.popClip();
}

void UiElement::drawFocusRing(Renderer& renderer, const Rect& r) const {
  // Outside the element, so it shows on a button of any colour.
  constexpr float kGap = 4.0f;
  const Rect ring{r.x - kGap, r.y - kGap, r.w + 2 * kGap, r.h + 2 * kGap};
  renderer.strokeRoundedRect(ring, 14.0f, Color{255, 214, 64, 255}, 4.0f);
}

}  // namespace engine
