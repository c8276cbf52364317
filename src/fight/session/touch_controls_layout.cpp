/*
 * Turns a screen size and density into the discs of the stick and buttons in a single pass. One
 * length, the thumb, sets radii, gaps and margins, so the whole cluster scales together.
 */
#include "fight/session/touch_controls_layout.h"

#include <algorithm>

namespace fight {

TouchControlsLayout TouchControlsLayout::compute(int screenWidth, int screenHeight, float pixelsPerMillimetre) {
  TouchControlsLayout l;
  // At least one pixel each way, so that an empty window cannot lead to a division by a zero scale
  // below.
  const float w = static_cast<float>(std::max(1, screenWidth));
  const float h = static_cast<float>(std::max(1, screenHeight));
  const engine::Letterbox box = engine::Letterbox::fit(w, h);
  l.unitsPerPixel = 1.0f / box.scale;
  const engine::Vec2 topLeft = box.toCanvas({0, 0});
  const engine::Vec2 bottomRight = box.toCanvas({w, h});
  l.screen = {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};

  // A thumb's width, in canvas units.
  const float thumbPixels = std::max(kThumbShareOfHeight * h, kThumbMillimetres * std::max(0.0f, pixelsPerMillimetre));
  // On a 1280 x 720 screen of unknown density the thumb is 0.13 * 720 = 93.6 units, which makes r
  // 46.8.
  const float thumb = thumbPixels * l.unitsPerPixel;
  const float r = thumb * 0.5f;
  const float gap = thumb * 0.18f;
  const float margin = thumb * 0.2f;
  const float left = l.screen.x;
  const float right = l.screen.x + l.screen.w;
  const float bottom = l.screen.y + l.screen.h;

  // The stick is two thumbs across.
  l.stick.radius = thumb;
  l.stick.centre = {left + margin + thumb, bottom - margin - thumb};

  // Two columns of punches over kicks, the special above them.
  const float outer = right - margin - r;
  const float inner = outer - (2 * r + gap);
  const float row0 = bottom - margin - r;
  const float row1 = row0 - (2 * r + gap);
  const float row2 = row1 - (2 * r + gap);
  l.buttons[0] = {{inner, row1}, r};                        // light punch
  l.buttons[1] = {{outer, row1}, r};                        // heavy punch
  l.buttons[2] = {{inner, row0}, r};                        // light kick
  l.buttons[3] = {{outer, row0}, r};                        // heavy kick
  // y grows downwards, so the added half gap lowers the special towards the punches; centred
  // between the columns, it still clears both.
  l.buttons[4] = {{(inner + outer) * 0.5f, row2 + gap * 0.5f}, r};  // special
  return l;
}

}  // namespace fight
