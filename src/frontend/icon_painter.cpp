/*
 * Paints small UI marks from circles, rounded boxes, polygons and star fans, laid out as fractions
 * of the box passed in. Each mark goes from back to front, usually a dark shape first and a
 * smaller bright one over it, so the order of the calls makes the outlines. Radii come from the
 * shorter side, which keeps round parts round in a box that is not square. Nothing is kept between
 * calls.
 */
#include "frontend/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "frontend/paint.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

constexpr Color kInk{30, 24, 40, 255};
constexpr Color kGold{255, 196, 40, 255};

// Maps fractions of the box to a point, with y growing downwards: in a box at (10, 20) of size 40
// by 40, (0.5, 0.25) gives (30, 30).
Vec2 at(const Rect& b, float fx, float fy) { return {b.x + b.w * fx, b.y + b.h * fy}; }

}  // namespace

void IconPainter::star(engine::Renderer& r, const Rect& b, bool lit) {
  const Vec2 c = at(b, 0.5f, 0.53f);
  const float s = std::min(b.w, b.h);
  paint::fan(r, c, paint::starPoints(c, s * 0.49f, s * 0.22f),
             lit ? paint::shade(kGold, -0.55f) : Color{40, 44, 58, 255});
  paint::fan(r, c, paint::starPoints(c, s * 0.42f, s * 0.185f), lit ? kGold : Color{92, 98, 118, 255});
  if (lit) {
    // The highlight's centre and its points must shift by the same offset, or the fan would spread
    // from a point off the star's middle.
    paint::fan(r, c - Vec2{s * 0.04f, s * 0.05f},
               paint::starPoints(c - Vec2{s * 0.04f, s * 0.05f}, s * 0.22f, s * 0.1f), Color{255, 236, 150, 255});
  }
}

void IconPainter::lock(engine::Renderer& r, const Rect& b) {
  const float s = std::min(b.w, b.h);
  const Vec2 top = at(b, 0.5f, 0.38f);
  // The dark ring has the wider stroke, so ink shows along the lighter ring drawn over it. The
  // body comes afterwards and covers the lower part of both.
  r.strokeCircle(top, s * 0.24f, kInk, s * 0.13f);
  r.strokeCircle(top, s * 0.22f, Color{190, 196, 210, 255}, s * 0.09f);
  const Rect body{b.x + b.w * 0.16f, b.y + b.h * 0.42f, b.w * 0.68f, b.h * 0.5f};
  r.fillRoundedRect(body, s * 0.1f, kInk);
  // The border is a fixed 2 units and does not scale: a 20 by 20 box has a 13.6 by 10 body with a
  // 9.6 by 6 gold face.
  r.fillRoundedRect({body.x + 2, body.y + 2, body.w - 4, body.h - 4}, s * 0.08f, Color{232, 170, 40, 255});
  r.fillCircle(at(b, 0.5f, 0.62f), s * 0.07f, kInk);
  r.fillRect({b.x + b.w * 0.47f, b.y + b.h * 0.64f, b.w * 0.06f, b.h * 0.14f}, kInk);
}

void IconPainter::check(engine::Renderer& r, const Rect& b) {
  const float s = std::min(b.w, b.h);
  const Vec2 c = at(b, 0.5f, 0.5f);
  r.fillCircle(c, s * 0.48f, Color{20, 90, 40, 255});
  r.fillCircle(c, s * 0.42f, Color{60, 190, 90, 255});
  const Vec2 a = at(b, 0.28f, 0.52f);
  const Vec2 m = at(b, 0.44f, 0.68f);
  const Vec2 e = at(b, 0.74f, 0.34f);
  // Both strokes share the point m and the same radius, which closes the corner of the tick.
  paint::capsule(r, a, m, s * 0.11f, Color{255, 255, 255, 255});
  paint::capsule(r, m, e, s * 0.11f, Color{255, 255, 255, 255});
}

void IconPainter::upgradeMark(engine::Renderer& r, const Rect& b) {
  r.fillRoundedRect(b, std::min(b.w, b.h) * 0.3f, Color{120, 50, 10, 255});
  r.fillRoundedRect({b.x + 2, b.y + 2, b.w - 4, b.h - 4}, std::min(b.w, b.h) * 0.25f, Color{255, 150, 40, 255});
  // The band is partly transparent, so the orange below tints it.
  r.fillRoundedRect({b.x + b.w * 0.2f, b.y + b.h * 0.18f, b.w * 0.6f, b.h * 0.22f}, b.h * 0.1f,
                    Color{255, 220, 160, 200});
}

void IconPainter::coin(engine::Renderer& r, const Rect& b) {
  const float s = std::min(b.w, b.h);
  const Vec2 c = at(b, 0.5f, 0.5f);
  r.fillCircle(c, s * 0.48f, Color{150, 96, 10, 255});
  // The smaller face sits slightly high, which leaves a thicker rim below: for a side of 100, 2
  // units at the top and 6 at the bottom.
  r.fillCircle(c - Vec2{0, s * 0.02f}, s * 0.44f, kGold);
  r.strokeCircle(c, s * 0.32f, Color{214, 150, 20, 255}, s * 0.05f);
  paint::fan(r, c, paint::starPoints(c, s * 0.2f, s * 0.09f), Color{255, 236, 150, 255});
}

void IconPainter::gem(engine::Renderer& r, const Rect& b) {
  const Vec2 top = at(b, 0.5f, 0.08f);
  const Vec2 left = at(b, 0.08f, 0.38f);
  const Vec2 right = at(b, 0.92f, 0.38f);
  const Vec2 bottom = at(b, 0.5f, 0.94f);
  paint::polygon(r, {top, right, bottom, left}, Color{40, 230, 255, 255}, Color{10, 90, 190, 255});
  const Vec2 inL = at(b, 0.32f, 0.38f);
  const Vec2 inR = at(b, 0.68f, 0.38f);
  r.fillTriangle(top, inL, inR, Color{190, 250, 255, 255});
  r.fillTriangle(inL, inR, bottom, Color{30, 160, 230, 255});
  // The width has a floor of 1, so the line does not thin out on small gems: a height of 20 would
  // give 0.6, while 50 gives 1.5.
  r.drawLine(left, right, Color{220, 255, 255, 200}, std::max(1.0f, b.h * 0.03f));
}

void IconPainter::item(engine::Renderer& r, const Rect& b, int itemId) {
  const float s = std::min(b.w, b.h);
  const Vec2 c = at(b, 0.5f, 0.5f);
  static constexpr Color kBacks[] = {{70, 110, 170, 255}, {70, 150, 110, 255}, {170, 120, 40, 255}, {170, 60, 80, 255}};
  // Ids below 1 take the first colour and ids above 4 wrap round. The symbol does not wrap, so
  // item 5 is a star on item 1's colour.
  const Color back = kBacks[static_cast<std::size_t>(std::max(0, itemId - 1)) % 4];
  r.fillCircle(c, s * 0.48f, paint::shade(back, -0.5f));
  r.fillCircle(c, s * 0.44f, back);
  const Color white{255, 255, 255, 255};
  switch (itemId) {
    case 1: {  // shield
      paint::polygon(
          r, {at(b, 0.28f, 0.26f), at(b, 0.72f, 0.26f), at(b, 0.7f, 0.55f), at(b, 0.5f, 0.78f), at(b, 0.3f, 0.55f)},
          Color{230, 236, 250, 255}, Color{150, 170, 210, 255});
      r.drawLine(at(b, 0.5f, 0.3f), at(b, 0.5f, 0.72f), back, s * 0.05f);
      break;
    }
    case 2: {  // clock
      r.fillCircle(c, s * 0.27f, white);
      r.strokeCircle(c, s * 0.27f, paint::shade(back, -0.5f), s * 0.04f);
      r.drawLine(c, at(b, 0.5f, 0.32f), kInk, s * 0.05f);
      r.drawLine(c, at(b, 0.64f, 0.56f), kInk, s * 0.05f);
      break;
    }
    case 3: {  // lightning
      // The two triangles overlap between 0.46 and 0.54 of the height, so they join into one
      // zigzag.
      paint::polygon(r, {at(b, 0.56f, 0.18f), at(b, 0.34f, 0.54f), at(b, 0.5f, 0.54f)}, Color{255, 240, 120, 255});
      paint::polygon(r, {at(b, 0.5f, 0.46f), at(b, 0.66f, 0.46f), at(b, 0.44f, 0.84f)}, Color{255, 220, 60, 255});
      break;
    }
    case 4: {  // heart
      r.fillCircle(at(b, 0.39f, 0.42f), s * 0.13f, Color{255, 90, 110, 255});
      r.fillCircle(at(b, 0.61f, 0.42f), s * 0.13f, Color{255, 90, 110, 255});
      // The triangle's top edge runs from 0.265 to 0.735, close to the outer edges of the two
      // circles at 0.26 and 0.74, so the sides of the heart continue smoothly.
      r.fillTriangle(at(b, 0.265f, 0.47f), at(b, 0.735f, 0.47f), at(b, 0.5f, 0.76f), Color{255, 90, 110, 255});
      break;
    }
    default:
      paint::fan(r, c, paint::starPoints(c, s * 0.28f, s * 0.12f), white);
      break;
  }
}

}  // namespace frontend
