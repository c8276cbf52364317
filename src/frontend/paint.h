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

// A thick segment with round ends.
void capsule(engine::Renderer& r, engine::Vec2 a, engine::Vec2 b, float width, engine::Color color);
void ellipse(engine::Renderer& r, engine::Vec2 center, float rx, float ry, engine::Color color);
// Convex polygon; a vertical gradient where the renderer supports it.
void polygon(engine::Renderer& r, const std::vector<engine::Vec2>& points, engine::Color top, engine::Color bottom);
inline void polygon(engine::Renderer& r, const std::vector<engine::Vec2>& points, engine::Color color) {
  polygon(r, points, color, color);
}
// Any simple polygon given as a fan around `hub` (stars, arrows).
void fan(engine::Renderer& r, engine::Vec2 hub, const std::vector<engine::Vec2>& rim, engine::Color color);
// Five-pointed star points around `center`.
std::vector<engine::Vec2> starPoints(engine::Vec2 center, float outer, float inner);
void gradientRect(engine::Renderer& r, const engine::Rect& rect, engine::Color top, engine::Color bottom);

}  // namespace frontend::paint
