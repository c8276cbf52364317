#pragma once
// Small drawing helpers the procedural art shares: capsules (limbs),
// ellipses, stars, polygons and colour shading. They draw through
// engine::Renderer, using the SDL renderer's polygons and gradients when it
// is the one behind it, and plain shapes otherwise (the null renderer).

#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/renderer.h"

namespace frontend::paint {

// Lighter (amount > 0) or darker (amount < 0) by a fraction of the way to
// white or black; alpha kept.
engine::Color shade(engine::Color c, float amount);
engine::Color withAlpha(engine::Color c, std::uint8_t alpha);
// A "#rrggbb" text, or `fallback` when it does not parse.
engine::Color parseOr(const std::string& text, engine::Color fallback);

// Whether a shape's edge is smoothed. A fill drawn inside an outline of
// its own (a limb inside its ink) shows no edge of its own to smooth: Hard
// spares the renderer the rim's triangles.
enum class Edge { Smooth, Hard };

// A thick segment with round ends.
void capsule(engine::Renderer& r, engine::Vec2 a, engine::Vec2 b, float width, engine::Color color,
             Edge edge = Edge::Smooth);
// A filled circle.
void disc(engine::Renderer& r, engine::Vec2 center, float radius, engine::Color color, Edge edge = Edge::Smooth);
void ellipse(engine::Renderer& r, engine::Vec2 center, float rx, float ry, engine::Color color);
// Convex polygon; a vertical gradient where the renderer supports it.
void polygon(engine::Renderer& r, const std::vector<engine::Vec2>& points, engine::Color top, engine::Color bottom,
             Edge edge = Edge::Smooth);
inline void polygon(engine::Renderer& r, const std::vector<engine::Vec2>& points, engine::Color color,
                    Edge edge = Edge::Smooth) {
  polygon(r, points, color, color, edge);
}
// The area under a skyline (points from left to right) down to `baseY`,
// `top` at the skyline and `bottom` at the foot (hills, roofs).
void silhouette(engine::Renderer& r, const std::vector<engine::Vec2>& tops, float baseY, engine::Color top,
                engine::Color bottom);
// Any simple polygon given as a fan around `hub` (stars, arrows).
void fan(engine::Renderer& r, engine::Vec2 hub, const std::vector<engine::Vec2>& rim, engine::Color color);
// Five-pointed star points around `center`.
std::vector<engine::Vec2> starPoints(engine::Vec2 center, float outer, float inner);
void gradientRect(engine::Renderer& r, const engine::Rect& rect, engine::Color top, engine::Color bottom);

}  // namespace frontend::paint
