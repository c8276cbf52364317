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

// What keyboard and pad navigation makes of a focusable element (a button,
// toggle or slider). Auto: an ordinary stop of the focus, and the screen's
// back action when its object is named "BackButton", "CloseButton" or
// "CancelButton". Primary: where the focus starts on its screen or dialog.
// Back: pressed by Escape / Backspace / pad B. Skip: never focused (the
// fight's HUD, whose keys belong to the fighters).
enum class UiNavRole { Auto, Primary, Back, Skip };

class UiElement : public Component {
 public:
  // Whether taps that land on this element stop here (and go to the nearest
  // button or pager at or above it). Each element has a default; setting it
  // overrides the default.
  bool raycastTarget() const { return raycastOverride_.value_or(defaultRaycastTarget()); }
  void setRaycastTarget(bool target);

  // Children are drawn and hit only inside this element's rectangle.
  bool clipsChildren() const { return clipChildren_; }
  void setClipsChildren(bool clip);

  // This object's rectangle on the canvas.
  Rect rect() const;

  UiNavRole navRole() const { return navRole_; }
  UiElement& setNavRole(UiNavRole role);
  // Drawn with the keyboard focus ring (set by the UiNavigator).
  bool focusRingShown() const { return focusRing_; }
  void setFocusRingShown(bool shown) { focusRing_ = shown; }

 protected:
  void draw(Renderer& renderer) final;
  // Draws the element into its canvas rectangle (clip already applied).
  virtual void drawElement(Renderer& renderer, const Rect& rect) = 0;
  virtual bool defaultRaycastTarget() const { return true; }
  // What hit tests or the keyboard focus read changed (whether it is a
  // raycast target, modal or interactable): moves the App's layout version,
  // so the focusable elements are collected again.
  void hitTestChanged();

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
  void drawFocusRing(Renderer& renderer, const Rect& rect) const;

  std::optional<bool> raycastOverride_;
  bool clipChildren_ = false;
  std::uint64_t placedVersion_ = 0;
  Placement placed_;
  UiNavRole navRole_ = UiNavRole::Auto;
  bool focusRing_ = false;
};

}  // namespace engine
