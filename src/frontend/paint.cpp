/*
 * Draws the shared shapes of the art through the renderer interface. Where a shape has a richer
 * form in SdlRenderer, the helper tests for that type with a dynamic_cast and hands over a whole
 * outline or gradient; otherwise it falls back to lines, circles, triangles and rectangles, losing
 * gradients and the edge choice. Ellipses go through polygon, as do silhouettes in their fallback.
 * The helpers keep no state between calls.
 */
#include "frontend/paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontend/mesh_builder.h"
#include "frontend/sdl_renderer.h"

namespace frontend::paint {

using engine::Color;
using engine::Vec2;

// Moves a channel towards 255 or 0 and drops the fraction: 100 becomes 177 at 0.5 and 50 at -0.5.
// The clamp covers amounts beyond -1 and 1.
Color shade(Color c, float amount) {
  auto ch = [&](std::uint8_t v) {
    const float f = amount >= 0 ? v + (255.0f - v) * amount : v * (1.0f + amount);
    return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 255.0f));
  };
  return Color{ch(c.r), ch(c.g), ch(c.b), c.a};
}

Color withAlpha(Color c, std::uint8_t alpha) { return Color{c.r, c.g, c.b, alpha}; }

Color parseOr(const std::string& text, Color fallback) { return Color::parse(text).value_or(fallback); }

void capsule(engine::Renderer& r, Vec2 a, Vec2 b, float width, Color color, Edge edge) {
  auto* sdl = dynamic_cast<SdlRenderer*>(&r);
  const Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const float radius = width * 0.5f;
  // Coinciding ends have no direction to divide by below, so they take the plain path too, where
  // the two circles still show a dot.
  if (!sdl || len < 1e-3f || radius <= 0.0f) {
    r.drawLine(a, b, color, width);
    r.fillCircle(a, radius, color);
    r.fillCircle(b, radius, color);
    return;
  }
  // One outline, two half circles joined: one fill and one smoothed rim
  // where a line and two discs drew three overlapping ones.
  const Vec2 u{d.x / len, d.y / len};
  const Vec2 n{-u.y, u.x};
  // Points per round end follow the radius: 10 pixels gives 12 / 2 = 6 steps, hence 7 points an
  // end and 14 in the outline.
  const int half = std::max(4, segmentsFor(radius) / 2);
  std::vector<Vec2> pts;
  pts.reserve(static_cast<std::size_t>(2 * (half + 1)));
  for (int end = 0; end < 2; ++end) {
    const Vec2 c = end == 0 ? b : a;
    // Flipping both axes turns the second half circle to face away from the first. The first ends
    // at b + n * radius and the second begins at a + n * radius, so the straight sides arise from
    // joining the points in order.
    const float sign = end == 0 ? 1.0f : -1.0f;
    for (int i = 0; i <= half; ++i) {
      const float phi = std::numbers::pi_v<float> * (static_cast<float>(i) / static_cast<float>(half) - 0.5f);
      pts.push_back(c + (u * (std::cos(phi) * sign) + n * (std::sin(phi) * sign)) * radius);
    }
  }
  sdl->fillConvex(pts, color, color, edge == Edge::Smooth);
}

void disc(engine::Renderer& r, Vec2 center, float radius, Color color, Edge edge) {
  auto* sdl = dynamic_cast<SdlRenderer*>(&r);
  if (!sdl || edge == Edge::Smooth) {
    r.fillCircle(center, radius, color);
    return;
  }
  sdl->fillCircle(center, radius, color, false);
}

void ellipse(engine::Renderer& r, Vec2 c, float rx, float ry, Color color) {
  std::vector<Vec2> pts;
  const int n = segmentsFor(std::max(rx, ry));
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / n;
    pts.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
  }
  polygon(r, pts, color);
}

void polygon(engine::Renderer& r, const std::vector<Vec2>& points, Color top, Color bottom, Edge edge) {
  if (points.size() < 3) return;
  if (auto* sdl = dynamic_cast<SdlRenderer*>(&r)) {
    sdl->fillConvex(points, top, bottom, edge == Edge::Smooth);
    return;
  }
  // Plain triangles take one colour, so the bottom colour is dropped here.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) r.fillTriangle(points[0], points[i], points[i + 1], top);
}

void silhouette(engine::Renderer& r, const std::vector<Vec2>& tops, float baseY, Color top, Color bottom) {
  if (auto* sdl = dynamic_cast<SdlRenderer*>(&r)) {
    sdl->fillSilhouette(tops, baseY, top, bottom);
    return;
  }
  for (std::size_t i = 0; i + 1 < tops.size(); ++i) {
    polygon(r, {tops[i], tops[i + 1], {tops[i + 1].x, baseY}, {tops[i].x, baseY}}, top, bottom);
  }
}

// The modulo joins the last rim point back to the first. The shape may be concave, provided the
// hub sees the whole rim.
void fan(engine::Renderer& r, Vec2 hub, const std::vector<Vec2>& rim, Color color) {
  for (std::size_t i = 0; i < rim.size(); ++i) r.fillTriangle(hub, rim[i], rim[(i + 1) % rim.size()], color);
}

// Ten points 36 degrees apart, alternating outer and inner, with the first straight up. The
// outline is concave, so it suits fan with the centre as hub rather than polygon.
std::vector<Vec2> starPoints(Vec2 c, float outer, float inner) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
    const float rad = i % 2 == 0 ? outer : inner;
    pts.push_back({c.x + std::cos(a) * rad, c.y + std::sin(a) * rad});
  }
  return pts;
}

void gradientRect(engine::Renderer& r, const engine::Rect& rect, Color top, Color bottom) {
  if (auto* sdl = dynamic_cast<SdlRenderer*>(&r)) {
    sdl->fillGradientRect(rect, top, bottom);
    return;
  }
  // Without gradients, the midpoint colour stands for the whole area.
  r.fillRect(rect, Color::lerp(top, bottom, 0.5f));
}

}  // namespace frontend::paint
