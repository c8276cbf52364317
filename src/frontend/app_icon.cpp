#include "frontend/app_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend {
namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// Paints `top` over `under` (straight alpha).
Rgba over(const Rgba& top, const Rgba& under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {};
  auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Rgba blend(const Rgba& from, const Rgba& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Signed distance from (x, y) to a rounded square spanning [m, 1 - m].
float roundedSquare(float x, float y, float margin, float radius) {
  const float half = 0.5f - margin - radius;
  const float dx = std::max(std::fabs(x - 0.5f) - half, 0.0f);
  const float dy = std::max(std::fabs(y - 0.5f) - half, 0.0f);
  return std::sqrt(dx * dx + dy * dy) - radius;
}

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
float segment(float x, float y, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  const float dx = x - (ax + vx * t), dy = y - (ay + vy * t);
  return std::sqrt(dx * dx + dy * dy);
}

// The colour at one point of the unit square (y grows downwards).
Rgba sample(float x, float y) {
  Rgba colour;
  if (roundedSquare(x, y, 0.03f, 0.18f) > 0) return colour;
  colour = blend({0.78f, 0.12f, 0.14f, 1}, {0.24f, 0.03f, 0.08f, 1}, y);
  // The sun, brighter at its top, with a soft glow around it.
  const float sun = std::hypot(x - 0.5f, y - 0.47f);
  if (sun < 0.36f) colour = over({1.0f, 0.62f, 0.2f, 0.35f * (1 - sun / 0.36f)}, colour);
  if (sun < 0.27f) colour = over(blend({1.0f, 0.86f, 0.36f, 1}, {0.96f, 0.55f, 0.13f, 1}, (y - 0.2f) / 0.54f), colour);
  // The ground line the sun rises behind.
  if (y > 0.74f) colour = blend({0.30f, 0.04f, 0.08f, 1}, {0.16f, 0.02f, 0.05f, 1}, (y - 0.74f) / 0.23f);
  // The V: two thick strokes with a dark rim.
  const float v = std::min(segment(x, y, 0.27f, 0.2f, 0.5f, 0.8f), segment(x, y, 0.73f, 0.2f, 0.5f, 0.8f));
  if (v < 0.105f) colour = {0.16f, 0.02f, 0.04f, 1};
  if (v < 0.075f) colour = blend({1.0f, 0.98f, 0.93f, 1}, {0.93f, 0.86f, 0.78f, 1}, y);
  return colour;
}

std::uint32_t pack(const Rgba& c) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

}  // namespace

std::vector<std::uint32_t> AppIcon::paint(int size) {
  if (size < 1) return {};
  constexpr int kSamples = 4;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Average premultiplied, so transparent samples add no colour.
      std::array<float, 4> sum{};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c = sample((px + (sx + 0.5f) / kSamples) / size, (py + (sy + 0.5f) / kSamples) / size);
          sum[0] += c.r * c.a;
          sum[1] += c.g * c.a;
          sum[2] += c.b * c.a;
          sum[3] += c.a;
        }
      }
      const float a = sum[3] / (kSamples * kSamples);
      const Rgba average = a > 0 ? Rgba{sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3], a} : Rgba{};
      pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)] =
          pack(average);
    }
  }
  return pixels;
}

}  // namespace frontend
