/*
 * Computes rectangle overlap and the uniform scale and centring offset that fit the reference
 * canvas into a window.
 */
#include "engine/geometry.h"

#include <algorithm>

namespace engine {

Rect Rect::intersect(const Rect& other) const {
  float left = std::max(x, other.x);
  float top = std::max(y, other.y);
  float right = std::min(x + w, other.x + other.w);
  float bottom = std::min(y + h, other.y + other.h);
  if (right <= left || bottom <= top) return {left, top, 0.0f, 0.0f};
  return {left, top, right - left, bottom - top};
}

Letterbox Letterbox::fit(float windowWidth, float windowHeight) {
  Letterbox box;
  // An unusable window size keeps scale 1, so toCanvas never divides by zero.
  if (windowWidth <= 0.0f || windowHeight <= 0.0f) return box;
  // The tighter axis decides: 1600x720 gives min(1.25, 1) = 1 and offset (160, 0).
  box.scale = std::min(windowWidth / kCanvasWidth, windowHeight / kCanvasHeight);
  box.offset = {(windowWidth - kCanvasWidth * box.scale) * 0.5f, (windowHeight - kCanvasHeight * box.scale) * 0.5f};
  return box;
}

}  // namespace engine
