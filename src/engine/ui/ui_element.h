#pragma once
// UiElement: base of the visible UI components (panel, picture, label,
// button, page view). It draws only inside an active UiCanvas, inside the
// clip of every clipping ancestor, and says whether it catches taps (a
// raycast target). Drawing follows tree order, so later siblings lie on top.

#include <cstdint>
#include <optional>

#include "engine/component.h"
#include "engine/geometry.h"

namespace engine {

class Renderer;

class UiElement : public Component {
 public:
  // Whether taps that land on this element stop here (and go to the nearest
  // button or pager at or above it). Each element has a default; setting it
  // overrides the default.
  bool raycastTarget() const { return raycastOverride_.value_or(defaultRaycastTarget()); }
  void setRaycastTarget(bool target) { raycastOverride_ = target; }

  // Children are drawn and hit only inside this element's rectangle.
  bool clipsChildren() const { return clipChildren_; }
  void setClipsChildren(bool clip);

  // This object's rectangle on the canvas.
  Rect rect() const;

 protected:
  void draw(Renderer& renderer) final;
  // Draws the element into its canvas rectangle (clip already applied).
  virtual void drawElement(Renderer& renderer, const Rect& rect) = 0;
  virtual bool defaultRaycastTarget() const { return true; }

 private:
  // Where the last draw found this element: below a canvas or not, its
  // rectangle and the clip of its ancestors, valid while the App's layout
  // version is placedVersion_.
  struct Placement {
    bool onCanvas = false;
    Rect rect;
    std::optional<Rect> clip;
  };
  const Placement& placement();

  std::optional<bool> raycastOverride_;
  bool clipChildren_ = false;
  std::uint64_t placedVersion_ = 0;
  Placement placed_;
};

}  // namespace engine
