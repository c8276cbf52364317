#pragma once
// Plain 2-D value types of the drawing and UI code: points and axis-aligned
// rectangles in reference-canvas pixels, and the letter-box mapping between
// the 1280x720 reference canvas and a window of any size.

namespace engine {

// Size of the reference canvas every UI and drawing coordinate lives in.
inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Component-wise product (scales, anchors times sizes).
  friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

// x, y is the top-left corner (y grows downwards), w and h are never negative
// for a rectangle produced by the layout.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  static constexpr Rect fromCorners(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + w, y + h}; }
  constexpr Vec2 size() const { return {w, h}; }
  constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // Half-open on the right and bottom edges, so two touching rectangles never
  // both contain a point.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr bool empty() const { return w <= 0.0f || h <= 0.0f; }
  // Overlap of two rectangles; an empty rectangle at a's corner when they do
  // not overlap.
  Rect intersect(const Rect& other) const;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// How the reference canvas sits in a window: uniform scale, centred, with bars
// on the two sides that do not fit.
struct Letterbox {
  float scale = 1.0f;
  Vec2 offset;  // window position of the canvas's top-left corner

  static Letterbox fit(float windowWidth, float windowHeight);
  Vec2 toCanvas(Vec2 windowPoint) const {
    return {(windowPoint.x - offset.x) / scale, (windowPoint.y - offset.y) / scale};
  }
  Vec2 toWindow(Vec2 canvasPoint) const { return {canvasPoint.x * scale + offset.x, canvasPoint.y * scale + offset.y}; }
};

}  // namespace engine
