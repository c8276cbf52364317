#pragma once
// MeshBuilder: collects coloured triangles (in target pixels) for one
// SDL_RenderGeometry call, so a figure made of many shapes costs one draw.
// Convex shapes can get a feathered edge one pixel wide that fades to
// transparent, which is how the renderer smooths edges without
// multisampling.

#include <SDL.h>

#include <span>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"

namespace frontend {

class MeshBuilder {
 public:
  bool empty() const { return indices_.empty(); }
  void clear();
  // Draws everything collected and clears it.
  void flush(SDL_Renderer* renderer);

  void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color);
  // Axis-aligned quad with a vertical gradient from `top` to `bottom`.
  void gradientRect(const engine::Rect& rect, engine::Color top, engine::Color bottom);
  // Convex polygon (either winding) filled as a fan. `feather` > 0 adds a
  // fading rim that many pixels wide outside the edge. With `top`/`bottom`
  // different, the fill is a vertical gradient between the polygon's
  // highest and lowest point.
  void convex(std::span<const engine::Vec2> points, engine::Color top, engine::Color bottom, float feather);
  void convex(std::span<const engine::Vec2> points, engine::Color color, float feather) {
    convex(points, color, color, feather);
  }
  // Band between two closed outlines of the same vertex count (an outline
  // stroke); feathered on the outer side.
  void ring(std::span<const engine::Vec2> outer, std::span<const engine::Vec2> inner, engine::Color color,
            float feather);

  std::size_t vertexCount() const { return vertices_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }

 private:
  int vertex(engine::Vec2 p, engine::Color c);
  void featherRim(std::span<const engine::Vec2> points, std::span<const int> ids, float feather);

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

// Outline helpers (points in order around the shape).
void circlePoints(engine::Vec2 center, float radius, int segments, std::vector<engine::Vec2>& out);
void roundedRectPoints(const engine::Rect& rect, float radius, int segmentsPerCorner, std::vector<engine::Vec2>& out);
// Segments for a circle of `radius` pixels that looks round.
int segmentsFor(float radius);

}  // namespace frontend
