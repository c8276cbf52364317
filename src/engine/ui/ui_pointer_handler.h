#pragma once
// The two roles a UI component can take in a touch gesture. The dispatcher
// sends a gesture to the nearest UiPointerHandler at or above the tapped
// element; once the finger moves past kDragThresholdPixels, the nearest
// UiDragHandler at or above it takes the gesture over (the press is
// cancelled), so a swipe that starts on a button inside a pager still pages.

#include "engine/geometry.h"

namespace engine {

inline constexpr float kDragThresholdPixels = 12.0f;

class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;
  // A finger came down on this handler (or an element below it).
  virtual void pointerDown(Vec2 position) = 0;
  // The finger moved; `inside` tells whether it is still over this handler.
  virtual void pointerMove(Vec2 position, bool inside) = 0;
  // The finger lifted; `inside` tells whether over this handler.
  virtual void pointerUp(Vec2 position, bool inside) = 0;
  // The gesture ended without a release (a drag took it, input switched off,
  // the handler went away).
  virtual void pointerCancel() = 0;
};

class UiDragHandler {
 public:
  virtual ~UiDragHandler() = default;
  virtual void dragBegin(Vec2 start, Vec2 position) = 0;
  virtual void dragMove(Vec2 position) = 0;
  virtual void dragEnd(Vec2 position) = 0;
  // Ended without a release; the handler settles as it sees fit.
  virtual void dragCancel() = 0;
};

}  // namespace engine
