/*
 * Places and draws one UI element. draw() asks placement() for the rectangle and the combined
 * clip, then hands the rectangle to the subclass's drawElement(). The placement is kept until the
 * App's layout version moves, so setters that affect hit tests, focus or clipping call
 * layoutChanged(); a change that skips it leaves the old placement in use.
 */
#include "engine/ui/ui_element.h"

#include "engine/app.h"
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
    for (const Component* c : o->components()) {
      const auto* e = dynamic_cast<const UiElement*>(c);
      if (e == nullptr || !e->clipsChildren() || !e->isActiveAndEnabled()) continue;
      Rect r = uiRect(*o);
      clip = clip ? clip->intersect(r) : r;
      // One match per object is enough: another clipping element here would add the same
      // rectangle.
      break;
    }
  }
  return clip;
}

}  // namespace

Rect UiElement::rect() const { return uiRect(gameObject()); }

void UiElement::setRaycastTarget(bool target) {
  // An unset override equals neither value, so a first call stores even the default and reports
  // the change.
  if (raycastOverride_ == target) return;
  raycastOverride_ = target;
  hitTestChanged();
}

UiElement& UiElement::setNavRole(UiNavRole role) {
  if (role != navRole_) {
    navRole_ = role;
    hitTestChanged();
  }
  return *this;
}

void UiElement::hitTestChanged() {
  if (attached()) app().layoutChanged();
}

void UiElement::setClipsChildren(bool clip) {
  if (clip == clipChildren_) return;
  clipChildren_ = clip;
  if (attached()) app().layoutChanged();
}

const UiElement::Placement& UiElement::placement() {
  const std::uint64_t version = app().layoutVersion();
  if (placedVersion_ == version) return placed_;
  // Off canvas the old rectangle and clip stay in place; draw() returns before reading them.
  placed_.onCanvas = UiCanvas::enclosing(gameObject()) != nullptr;
  if (placed_.onCanvas) {
    placed_.rect = rect();
    placed_.clip = ancestorClip(gameObject());
  }
  placedVersion_ = version;
  return placed_;
}

void UiElement::draw(Renderer& renderer) {
  const Placement& p = placement();
  if (!p.onCanvas) return;
  const Rect& r = p.rect;
  const std::optional<Rect>& clip = p.clip;
  // No clip means unlimited drawing, unlike an empty clip, which hides the element through the
  // test below.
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
