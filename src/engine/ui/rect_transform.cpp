/*
 * Stores anchors, pivot, offsets and scale, and turns them into canvas rectangles on demand.
 * Setters return early when nothing differs; otherwise changed() tells the App, which makes cached
 * placements stale. uiPlacement() recurses up through the parents to a root canvas or parentless
 * object, then works back down, applying each RectTransform inside its parent's result.
 */
#include "engine/ui/rect_transform.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/ui/ui_canvas.h"

namespace engine {
namespace {

constexpr UiPlacement kFullCanvas{{0.0f, 0.0f, kCanvasWidth, kCanvasHeight}, {1.0f, 1.0f}};

UiPlacement parentPlacement(const GameObject& object) {
  return object.parent() != nullptr ? uiPlacement(*object.parent()) : kFullCanvas;
}

// The parent's size in its own unscaled units, which anchors and offsets use.
Vec2 unscaledSize(const UiPlacement& p) {
  // A parent drawn 400 wide at scale 2 gives 200. A zero scale gives 0 instead of a division by
  // zero.
  return {p.scale.x != 0.0f ? p.rect.w / p.scale.x : 0.0f, p.scale.y != 0.0f ? p.rect.h / p.scale.y : 0.0f};
}

}  // namespace

RectTransform& RectTransform::of(GameObject& object) {
  if (auto* rt = object.getComponent<RectTransform>()) return *rt;
  return object.addComponent<RectTransform>();
}

RectTransform& RectTransform::changed() {
  // Without an attached object there is no App to notify, so the values are just stored.
  if (attached()) app().layoutChanged();
  return *this;
}

RectTransform& RectTransform::setAnchors(Vec2 min, Vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return *this;
  anchorMin_ = min;
  anchorMax_ = max;
  return changed();
}

RectTransform& RectTransform::setPivot(Vec2 pivot) {
  if (pivot == pivot_) return *this;
  pivot_ = pivot;
  return changed();
}

RectTransform& RectTransform::setAnchoredPosition(Vec2 position) {
  if (position == anchoredPosition_) return *this;
  anchoredPosition_ = position;
  return changed();
}

RectTransform& RectTransform::setSizeDelta(Vec2 delta) {
  if (delta == sizeDelta_) return *this;
  sizeDelta_ = delta;
  return changed();
}

RectTransform& RectTransform::setLocalScale(Vec2 scale) {
  if (scale == scale_) return *this;
  scale_ = scale;
  return changed();
}

// With A the anchor box, the corners are
//   min = A.min + anchoredPosition - sizeDelta * pivot
//   max = A.max + anchoredPosition + sizeDelta * (1 - pivot)
Vec2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }

Vec2 RectTransform::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vec2{1.0f, 1.0f} - pivot_); }

RectTransform& RectTransform::setOffsets(Vec2 offsetMin, Vec2 offsetMax) {
  const Vec2 sizeDelta = offsetMax - offsetMin;
  // Inverts offsetMin() and offsetMax() for the current pivot. Offsets (10, 10) and (-30, -10)
  // with pivot 0.5 give sizeDelta (-40, -20) and position (-10, 0). A later setPivot() keeps those
  // two values and so moves the corners.
  const Vec2 position = offsetMin + sizeDelta * pivot_;
  // Setting what is already there (a HUD bar every frame) changes nothing.
  if (sizeDelta == sizeDelta_ && position == anchoredPosition_) return *this;
  sizeDelta_ = sizeDelta;
  anchoredPosition_ = position;
  return changed();
}

RectTransform& RectTransform::place(Vec2 anchorAndPivot, Vec2 size, Vec2 position) {
  if (anchorMin_ == anchorAndPivot && anchorMax_ == anchorAndPivot && pivot_ == anchorAndPivot && sizeDelta_ == size &&
      anchoredPosition_ == position) {
    return *this;
  }
  anchorMin_ = anchorMax_ = pivot_ = anchorAndPivot;
  sizeDelta_ = size;
  anchoredPosition_ = position;
  return changed();
}

RectTransform& RectTransform::stretch(float margin) {
  setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  // The far corner is measured from the parent's bottom-right, so an inset there is negative.
  return setOffsets({margin, margin}, {-margin, -margin});
}

Vec2 RectTransform::size() const {
  Vec2 parent = unscaledSize(parentPlacement(gameObject()));
  // The object's own localScale is left out: full anchors in a 1280-wide parent with a sizeDelta
  // of -20 give 1260.
  return (anchorMax_ - anchorMin_) * parent + sizeDelta_;
}

Rect RectTransform::worldRect() const { return uiPlacement(gameObject()).rect; }

UiPlacement uiPlacement(const GameObject& object) {
  // A root canvas ignores any RectTransform of its own.
  if (object.parent() == nullptr && object.getComponent<UiCanvas>() != nullptr) return kFullCanvas;
  const RectTransform* rt = object.getComponent<RectTransform>();
  if (rt == nullptr) return parentPlacement(object);
  const std::uint64_t version = object.app().layoutVersion();
  // Repeated queries within one layout version stop here, without walking up the parents again.
  if (rt->placedVersion_ == version) return rt->placed_;
  UiPlacement parent = parentPlacement(object);

  Vec2 parentSize = unscaledSize(parent);
  Vec2 boxMin = rt->anchorMin() * parentSize;
  Vec2 boxMax = rt->anchorMax() * parentSize;
  Vec2 size = (boxMax - boxMin) + rt->sizeDelta();
  // The anchor box is interpolated by the pivot, then shifted. Anchors, pivot at 0.5 and no offset
  // on the full canvas give (640, 360).
  Vec2 pivotPoint = boxMin + (boxMax - boxMin) * rt->pivot() + rt->anchoredPosition();
  // The own scale keeps the pivot in place.
  Vec2 scaledSize = size * rt->localScale();
  // Continuing that example, size 200x100 at scale 2 becomes 400x200, so the top-left is (440,
  // 260).
  Vec2 localMin = pivotPoint - scaledSize * rt->pivot();

  UiPlacement out;
  // Local units become canvas pixels through the parent's scale only, as scaledSize already
  // includes the own scale.
  out.rect = {parent.rect.x + localMin.x * parent.scale.x, parent.rect.y + localMin.y * parent.scale.y,
              scaledSize.x * parent.scale.x, scaledSize.y * parent.scale.y};
  out.scale = parent.scale * rt->localScale();
  rt->placedVersion_ = version;
  rt->placed_ = out;
  return out;
}

}  // namespace engine
