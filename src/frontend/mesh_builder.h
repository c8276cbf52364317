#pragma once
// MeshBuilder: collects coloured triangles (in target pixels) for one
// SDL_RenderGeometry call, so a figure made of many shapes costs one draw.
// Convex shapes can get a feathered edge one pixel wide that fades to
// transparent, which is how the renderer smooths edges without
// multisampling. A software rasteriser pays for every triangle, so a rim is
// only laid where an edge shows: not under faint fills (below kFaintAlpha)
// and, for a skyline, only along its top.

#include <SDL.h>

#include <cstdint>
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
  // A fill's edge this transparent or more does not show: no rim.
  static constexpr std::uint8_t kFaintAlpha = 48;
  // Whether a fill shading from `top` to `bottom` shows its edge.
  static bool shows(engine::Color top, engine::Color bottom);

  // Convex polygon (either winding) filled as a fan of n - 2 triangles.
  // `feather` > 0 adds a fading rim that many pixels wide outside the edge. With `top`/`bottom`
  // different, the fill is a vertical gradient between the polygon's
  // highest and lowest point.
  void convex(std::span<const engine::Vec2> points, engine::Color top, engine::Color bottom, float feather);
  void convex(std::span<const engine::Vec2> points, engine::Color color, float feather) {
    convex(points, color, color, feather);
  }
  // The area under a skyline (points from left to right) down to `baseY`,
  // `top` at the skyline and `bottom` at the foot; feathered along the
  // skyline only.
  void silhouette(std::span<const engine::Vec2> tops, float baseY, engine::Color top, engine::Color bottom,
                  float feather);
  // Band between two closed outlines of the same vertex count (an outline
  // stroke); feathered on the outer side.
  void ring(std::span<const engine::Vec2> outer, std::span<const engine::Vec2> inner, engine::Color color,
            float feather);

  // Drops the smoothing rim of the last shape added, when that was a
  // smoothed convex fill and nothing came after it (a later shape covers
  // its edge); false otherwise.
  bool dropLastRim();
  std::size_t indexCount() const { return indices_.size(); }

  std::size_t vertexCount() const { return vertices_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }
  // Target pixels the collected triangles cover, overlaps counted as often
  // as they are drawn (what a rasteriser shades).
  double coveredPixels() const;

 private:
  int vertex(engine::Vec2 p, engine::Color c);
  void featherRim(std::span<const engine::Vec2> points, std::span<const int> ids, float feather);

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // Where the last convex fill's rim starts and ends among the indices
  // (equal when it has none).
  std::size_t rimFrom_ = 0;
  std::size_t rimEnd_ = 0;
  // Scratch index lists kept between shapes (no allocation per shape).
  std::vector<int> ids_;
  std::vector<int> inner_;
  std::vector<int> outer_;
};

// Outline helpers (points in order around the shape).
void circlePoints(engine::Vec2 center, float radius, int segments, std::vector<engine::Vec2>& out);
void roundedRectPoints(const engine::Rect& rect, float radius, int segmentsPerCorner, std::vector<engine::Vec2>& out);
// Outlines of arcs are polygons whose sides sag at most this many pixels
// below the true arc (less than the smoothing rim's width).
inline constexpr float kChordError = 0.8f;
// Segments for an arc of `angle` radians at `radius` pixels.
int arcSegments(float radius, float angle);
// Segments for a circle of `radius` pixels that looks round (8 to 64).
int segmentsFor(float radius);
// Segments for a quarter-circle corner of `radius` pixels (0 for a square
// corner, else 2 to 24).
int cornerSegments(float radius);

}  // namespace frontend
