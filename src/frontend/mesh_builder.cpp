/*
 * Turns shapes into one indexed triangle list: vertex() appends a coloured point and returns its
 * index, and the shape methods add index triples that name those points. Indices count from the
 * start of vertices_, so both lists grow together and are emptied together by clear(), which
 * flush() calls after drawing. convex() and ring() hand their outline's vertex ids to
 * featherRim(), while silhouette() lays its own strip along the top. The free functions at the end
 * produce the outlines and segment counts that such shapes are built from.
 */
#include "frontend/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;

SDL_Color sdl(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// A length of nearly zero gives the zero vector instead of a division by zero, so callers can test
// for it.
Vec2 normalized(Vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 1e-6f ? Vec2{v.x / len, v.y / len} : Vec2{0.0f, 0.0f};
}

// Shoelace sum, used for its sign. The unit square (0,0), (1,0), (1,1), (0,1) gives +1; the same
// points in reverse order give -1.
float signedArea(std::span<const Vec2> p) {
  float area = 0.0f;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec2 a = p[i];
    const Vec2 b = p[(i + 1) % p.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

// Outward offset of vertex i of a closed convex outline.
Vec2 outwardOffset(std::span<const Vec2> p, std::size_t i, float sign) {
  const std::size_t n = p.size();
  const Vec2 prev = p[(i + n - 1) % n];
  const Vec2 cur = p[i];
  const Vec2 next = p[(i + 1) % n];
  const Vec2 e1 = normalized(cur - prev);
  const Vec2 e2 = normalized(next - cur);
  // The outward normal of an edge (dx, dy) is (dy, -dx) for an outline of
  // positive area in y-down space, its opposite otherwise.
  const Vec2 n1{e1.y * sign, -e1.x * sign};
  const Vec2 n2{e2.y * sign, -e2.x * sign};
  Vec2 m = normalized(n1 + n2);
  // The two normals cancel where the outline folds straight back on itself, so the first edge's
  // normal stands in.
  if (m.x == 0.0f && m.y == 0.0f) m = n1;
  // Moving a corner by 1 / cos of the half angle keeps the rim one feather wide along both edges:
  // a right angle gives 1 / 0.707, about 1.41. The floor of 0.35 caps the offset at about 2.86, so
  // a sharp tip does not throw a long spike.
  const float cosHalf = std::max(0.35f, m.x * n1.x + m.y * n1.y);
  return m * (1.0f / cosHalf);
}

}  // namespace

void MeshBuilder::clear() {
  vertices_.clear();
  indices_.clear();
  rimFrom_ = rimEnd_ = 0;
}

bool MeshBuilder::dropLastRim() {
  // The marks may only be used while the rim is still the tail of the index list. Any triangle
  // added since makes the sizes differ, and truncating then would cut off the later shape too.
  if (rimEnd_ == rimFrom_ || rimEnd_ != indices_.size()) return false;
  // The rim's vertices stay in vertices_ with no index naming them. They draw nothing, and later
  // ids stay right because they come from the vertex count.
  indices_.resize(rimFrom_);
  rimFrom_ = rimEnd_ = 0;
  return true;
}

double MeshBuilder::coveredPixels() const {
  double sum = 0.0;
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const SDL_FPoint a = vertices_[static_cast<std::size_t>(indices_[i])].position;
    const SDL_FPoint b = vertices_[static_cast<std::size_t>(indices_[i + 1])].position;
    const SDL_FPoint c = vertices_[static_cast<std::size_t>(indices_[i + 2])].position;
    // Half the cross product of two sides: (0,0), (4,0), (0,3) counts 6 pixels. The absolute value
    // makes winding irrelevant.
    sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
  }
  return sum;
}

void MeshBuilder::flush(SDL_Renderer* renderer) {
  if (indices_.empty()) return;
  SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  clear();
}

int MeshBuilder::vertex(Vec2 p, Color c) {
  vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, sdl(c), SDL_FPoint{0.0f, 0.0f}});
  return static_cast<int>(vertices_.size()) - 1;
}

void MeshBuilder::triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
  const int ia = vertex(a, color);
  const int ib = vertex(b, color);
  const int ic = vertex(c, color);
  indices_.insert(indices_.end(), {ia, ib, ic});
}

void MeshBuilder::gradientRect(const engine::Rect& r, Color top, Color bottom) {
  const int a = vertex({r.x, r.y}, top);
  const int b = vertex({r.x + r.w, r.y}, top);
  const int c = vertex({r.x + r.w, r.y + r.h}, bottom);
  const int d = vertex({r.x, r.y + r.h}, bottom);
  indices_.insert(indices_.end(), {a, b, c, a, c, d});
}

void MeshBuilder::convex(std::span<const Vec2> p, Color top, Color bottom, float feather) {
  if (p.size() < 3) return;
  float minY = p[0].y;
  float maxY = p[0].y;
  for (Vec2 q : p) {
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  const float span = maxY - minY;
  auto shade = [&](float y) {
    // A flat outline has no height to divide by and takes the top colour. With minY 10 and maxY
    // 30, a point at y 20 is shaded half way.
    return top == bottom || span <= 0.0f ? top : Color::lerp(top, bottom, (y - minY) / span);
  };

  // A fan from the first corner: n - 2 triangles cover a convex outline
  // (the vertical gradient is linear, so any triangulation shades alike).
  ids_.clear();
  for (Vec2 q : p) ids_.push_back(vertex(q, shade(q.y)));
  for (std::size_t i = 1; i + 1 < p.size(); ++i) indices_.insert(indices_.end(), {ids_[0], ids_[i], ids_[i + 1]});
  // The rim must follow the fill, since dropLastRim() removes it by cutting the list back to this
  // point. Without a rim both marks end up equal.
  rimFrom_ = indices_.size();
  if (feather > 0.0f && shows(top, bottom)) featherRim(p, ids_, feather);
  rimEnd_ = indices_.size();
}

void MeshBuilder::silhouette(std::span<const Vec2> tops, float baseY, Color top, Color bottom, float feather) {
  if (tops.size() < 2) return;
  const std::size_t first = vertices_.size();
  for (Vec2 q : tops) {
    vertex(q, top);
    vertex({q.x, baseY}, bottom);
  }
  // The vertices lie in pairs, skyline point then foot point. With first = 10, point 3 has its top
  // at 16 and its foot at 17.
  auto id = [first](std::size_t i, int below) { return static_cast<int>(first + 2 * i) + below; };
  for (std::size_t i = 0; i + 1 < tops.size(); ++i) {
    indices_.insert(indices_.end(), {id(i, 0), id(i + 1, 0), id(i + 1, 1), id(i, 0), id(i + 1, 1), id(i, 1)});
  }
  if (feather <= 0.0f || !shows(top, top)) return;
  // Only the skyline shows an edge: the sides and the foot meet the
  // neighbouring strips and the floor.
  const Color rim{top.r, top.g, top.b, 0};
  const std::size_t lifted = vertices_.size();
  for (std::size_t i = 0; i < tops.size(); ++i) {
    // The end points have one neighbour, so they stand in for the missing one and take the
    // direction of their single segment.
    const Vec2 before = tops[i == 0 ? 0 : i - 1];
    const Vec2 after = tops[i + 1 < tops.size() ? i + 1 : i];
    const Vec2 along = normalized(after - before);
    // Up and away from the fill, perpendicular to the skyline.
    Vec2 up{along.y, -along.x};
    // Points running right to left would give a downward normal; y grows downwards, so a positive
    // y is flipped.
    if (up.y > 0.0f) up = up * -1.0f;
    vertex(tops[i] + up * feather, rim);
  }
  for (std::size_t i = 0; i + 1 < tops.size(); ++i) {
    const int a = id(i, 0);
    const int b = id(i + 1, 0);
    const int la = static_cast<int>(lifted + i);
    const int lb = la + 1;
    indices_.insert(indices_.end(), {a, la, lb, a, lb, b});
  }
}

void MeshBuilder::featherRim(std::span<const Vec2> p, std::span<const int> ids, float feather) {
  // The winding sign lets one offset formula serve clockwise and anticlockwise outlines.
  const float sign = signedArea(p) > 0.0f ? 1.0f : -1.0f;
  const std::size_t n = p.size();
  std::vector<int>& outer = outer_;
  outer.clear();
  for (std::size_t i = 0; i < n; ++i) {
    // Copied by value, because the vertex() call below may reallocate vertices_ and leave a
    // reference dangling. Keeping the colour and zeroing just the alpha lets the edge fade without
    // a dark fringe.
    SDL_Color inside = vertices_[static_cast<std::size_t>(ids[i])].color;
    const Color rim{inside.r, inside.g, inside.b, 0};
    outer.push_back(vertex(p[i] + outwardOffset(p, i, sign) * feather, rim));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    indices_.insert(indices_.end(), {ids[i], outer[i], outer[j], ids[i], outer[j], ids[j]});
  }
}

void MeshBuilder::ring(std::span<const Vec2> outer, std::span<const Vec2> inner, Color color, float feather) {
  const std::size_t n = std::min(outer.size(), inner.size());
  if (n < 3) return;
  // The outer ids must not be collected in outer_: featherRim() clears that list while it still
  // reads the ids passed to it.
  std::vector<int>& o = ids_;
  std::vector<int>& in = inner_;
  o.clear();
  in.clear();
  for (std::size_t i = 0; i < n; ++i) {
    o.push_back(vertex(outer[i], color));
    in.push_back(vertex(inner[i], color));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    indices_.insert(indices_.end(), {o[i], o[j], in[j], o[i], in[j], in[i]});
  }
  if (feather > 0.0f && shows(color, color)) featherRim(outer.first(n), o, feather);
}

int arcSegments(float radius, float angle) {
  // Keeps the acos argument in range and avoids dividing by a zero radius.
  if (radius <= kChordError) return 1;
  // A chord of angle a sags radius * (1 - cos(a / 2)) below its arc.
  const float widest = 2.0f * std::acos(1.0f - kChordError / radius);
  return std::max(1, static_cast<int>(std::ceil(angle / widest)));
}

int segmentsFor(float radius) { return std::clamp(arcSegments(radius, 2.0f * std::numbers::pi_v<float>), 8, 64); }

int cornerSegments(float radius) {
  // The 0.25 limit matches the square-corner test in roundedRectPoints(), so a count of 0 does not
  // reach the division there when both get the same radius.
  return radius <= 0.25f ? 0 : std::clamp(arcSegments(radius, std::numbers::pi_v<float> * 0.5f), 2, 24);
}

// The stronger end decides: a fill fading from alpha 200 to 0 still gets its rim.
bool MeshBuilder::shows(Color top, Color bottom) { return std::max(top.a, bottom.a) >= kFaintAlpha; }

void circlePoints(Vec2 center, float radius, int segments, std::vector<Vec2>& out) {
  out.clear();
  for (int i = 0; i < segments; ++i) {
    // The last point stops one step short of the first, as the shapes close the outline
    // themselves.
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    out.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
  }
}

void roundedRectPoints(const engine::Rect& r, float radius, int perCorner, std::vector<Vec2>& out) {
  out.clear();
  // A 40 by 20 box asked for radius 30 gets 10, so opposite corners cannot overlap.
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  if (radius <= 0.25f) {
    out.insert(out.end(), {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
    return;
  }
  const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                           {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius},
                           {r.x + radius, r.y + radius}};
  constexpr float kPi = std::numbers::pi_v<float>;
  // Starts at the top of the top-right corner and goes clockwise on screen. Both ends of each arc
  // are included, so perCorner 4 yields 20 points, and the straight sides arise between arcs.
  for (int corner = 0; corner < 4; ++corner) {
    const float start = -kPi * 0.5f + static_cast<float>(corner) * kPi * 0.5f;
    for (int i = 0; i <= perCorner; ++i) {
      const float a = start + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(perCorner);
      out.push_back({centres[corner].x + std::cos(a) * radius, centres[corner].y + std::sin(a) * radius});
    }
  }
}

}  // namespace frontend
