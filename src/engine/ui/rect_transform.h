#pragma once
// RectTransform: the layout rectangle of a UI object, relative to its
// parent's rectangle. Anchors (0..1 of the parent, (0,0) the top-left corner)
// give a reference box; the offsets move its corners in canvas pixels; the
// pivot (0..1 of the object's own size) is the point that anchoredPosition
// places and that the scale keeps fixed. A root UiCanvas fills the 1280x720
// reference canvas. An object without a RectTransform fills its parent.

#include <cstdint>

#include "engine/component.h"
#include "engine/geometry.h"

namespace engine {

class GameObject;

// Layout of any object: where it lies on the canvas and the product of the
// scales above and on it. Objects without a RectTransform fill their parent.
struct UiPlacement {
  Rect rect;
  Vec2 scale{1.0f, 1.0f};
};

class RectTransform : public Component {
 public:
  // Starts stretched over the whole parent (anchors 0..1, offsets 0).
  RectTransform() = default;

  // The RectTransform of `object`, added when it has none.
  static RectTransform& of(GameObject& object);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  // Position of the pivot relative to the anchors' reference point.
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  // Size minus the anchor box's size (the size itself when both anchors
  // coincide).
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 localScale() const { return scale_; }

  RectTransform& setAnchors(Vec2 min, Vec2 max);
  RectTransform& setPivot(Vec2 pivot);
  RectTransform& setAnchoredPosition(Vec2 position);
  RectTransform& setSizeDelta(Vec2 delta);
  RectTransform& setLocalScale(Vec2 scale);

  // Corner offsets: top-left corner minus the anchor box's top-left, and
  // bottom-right corner minus the anchor box's bottom-right.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  RectTransform& setOffsets(Vec2 offsetMin, Vec2 offsetMax);

  // Anchors and pivot at one point of the parent (0..1), a fixed size, and
  // the pivot placed `position` away from that point.
  RectTransform& place(Vec2 anchorAndPivot, Vec2 size, Vec2 position = {});
  // Stretches over the parent, inset by `margin` pixels on every side.
  RectTransform& stretch(float margin = 0.0f);

  // Size of the rectangle in the parent's unscaled units.
  Vec2 size() const;

  // Rectangle in canvas coordinates, with every scale applied.
  Rect worldRect() const;

 private:
  friend UiPlacement uiPlacement(const GameObject& object);
  // Every setter ends here: placements are computed again after a change.
  RectTransform& changed();

  // The placement of the last uiPlacement, valid while the App's layout
  // version is placedVersion_.
  mutable std::uint64_t placedVersion_ = 0;
  mutable UiPlacement placed_;

  Vec2 anchorMin_{0.0f, 0.0f};
  Vec2 anchorMax_{1.0f, 1.0f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{};
  Vec2 scale_{1.0f, 1.0f};
};

UiPlacement uiPlacement(const GameObject& object);
inline Rect uiRect(const GameObject& object) { return uiPlacement(object).rect; }

}  // namespace engine
