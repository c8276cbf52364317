#include "frontend/stage_painter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/paint.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;

struct Palette {
  Color sky{150, 190, 230, 255};
  Color far{110, 130, 160, 255};
  Color nearC{60, 70, 90, 255};
  Color floor{120, 110, 90, 255};
  Color accent{240, 200, 120, 255};
};

Palette paletteOf(const fight::StageData& s) {
  Palette p;
  auto get = [&](const char* key, Color fallback) {
    auto it = s.palette.find(key);
    return it == s.palette.end() ? fallback : paint::parseOr(it->second, fallback);
  };
  p.sky = get("sky", p.sky);
  p.far = get("far", p.far);
  p.nearC = get("near", p.nearC);
  p.floor = get("floor", p.floor);
  p.accent = get("accent", p.accent);
  return p;
}

// A painting pass: canvas coordinates (1280x720) mapped into the area.
struct Scene {
  engine::Renderer& r;
  engine::Rect area;
  const fight::CameraView& view;
  Palette pal;
  double seconds;
  Quality quality;
  float k;  // area pixels per canvas pixel

  Vec2 m(Vec2 p) const { return {area.x + p.x * k, area.y + p.y * k}; }
  Vec2 m(float x, float y) const { return m(Vec2{x, y}); }
  float floorLine() const { return std::clamp(view.worldToCanvas(0.0f, 0.0f).y, 200.0f, 720.0f); }
  // Canvas x of a world x seen at a parallax depth (1 moves with the fighters).
  float layerX(float worldX, float depth) const {
    return 640.0f + (worldX - view.centerX * depth) * view.zoom * (0.55f + 0.45f * depth);
  }

  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color top, Color bottom) const {
    paint::polygon(r, {m(a), m(b), m(c), m(d)}, top, bottom);
  }
  void rect(float x, float y, float w, float h, Color c) const {
    r.fillRect({area.x + x * k, area.y + y * k, w * k, h * k}, c);
  }
  void grad(float x, float y, float w, float h, Color top, Color bottom) const {
    paint::gradientRect(r, {area.x + x * k, area.y + y * k, w * k, h * k}, top, bottom);
  }
  void disc(Vec2 c, float rad, Color col) const { r.fillCircle(m(c), rad * k, col); }
  void tri(Vec2 a, Vec2 b, Vec2 c, Color col) const { r.fillTriangle(m(a), m(b), m(c), col); }
  void line(Vec2 a, Vec2 b, Color col, float w) const { r.drawLine(m(a), m(b), col, w * k); }
};

float hills(float u, float seed) {
  return 0.55f + 0.25f * std::sin(u * 0.0042f + seed) + 0.14f * std::sin(u * 0.0111f + seed * 2.3f) +
         0.06f * std::sin(u * 0.031f + seed * 0.7f);
}

void sky(const Scene& s, float horizon, bool night) {
  s.grad(0, 0, 1280, horizon, paint::shade(s.pal.sky, night ? -0.35f : -0.18f), paint::shade(s.pal.sky, 0.22f));
  const Vec2 sun{s.layerX(420.0f, 0.05f), horizon * 0.32f};
  if (s.quality != Quality::Fastest) {
    for (int i = 3; i >= 1; --i) s.disc(sun, 38.0f + 22.0f * static_cast<float>(i), paint::withAlpha(s.pal.accent, 18));
  }
  s.disc(sun, 38.0f, paint::shade(s.pal.accent, night ? 0.45f : 0.25f));
  if (night) s.disc(sun + Vec2{14, -8}, 32.0f, paint::shade(s.pal.sky, -0.25f));
  // A few soft clouds drifting slowly.
  for (int i = 0; i < 4; ++i) {
    const float x = std::fmod(static_cast<float>(i) * 397.0f + static_cast<float>(s.seconds) * 6.0f, 1500.0f) - 110.0f;
    const float y = horizon * (0.14f + 0.1f * static_cast<float>(i % 3));
    const Color cloud = paint::withAlpha(paint::shade(s.pal.sky, 0.55f), 120);
    s.disc({x, y}, 26, cloud);
    s.disc({x + 30, y - 10}, 32, cloud);
    s.disc({x + 64, y}, 24, cloud);
  }
}

void farRange(const Scene& s, float horizon, float seed, Color colour, float depth, float height) {
  const float step = 32.0f;
  for (float x = -step; x < 1280.0f + step; x += step) {
    const float u0 = (x - 640.0f) / s.view.zoom + s.view.centerX * depth;
    const float u1 = (x + step - 640.0f) / s.view.zoom + s.view.centerX * depth;
    const float h0 = horizon - height * hills(u0, seed);
    const float h1 = horizon - height * hills(u1, seed);
    s.quad({x, h0}, {x + step + 0.5f, h1}, {x + step + 0.5f, horizon + 1}, {x, horizon + 1}, colour,
           paint::shade(colour, -0.12f));
  }
}

void bamboo(const Scene& s, float horizon) {
  for (int i = -8; i < 24; ++i) {
    const float wx = static_cast<float>(i) * 110.0f + static_cast<float>((i * 37) % 40);
    const float x = s.layerX(wx, 0.6f);
    if (x < -40 || x > 1320) continue;
    const float w = 12.0f + static_cast<float>((i * 13) % 7);
    const Color c = paint::shade(s.pal.nearC, static_cast<float>((i * 7) % 5) * 0.04f);
    s.rect(x - w * 0.5f, 0, w, horizon, c);
    for (float y = horizon - 70.0f - static_cast<float>((i * 29) % 50); y > 0; y -= 90.0f) {
      s.rect(x - w * 0.5f - 1, y, w + 2, 4, paint::shade(c, -0.25f));
      s.tri({x, y}, {x + w * 2.8f, y - 14}, {x + w * 2.6f, y - 4}, paint::shade(s.pal.nearC, 0.15f));
    }
  }
}

void harbour(const Scene& s, float horizon) {
  // Water band below the far hills, then houses on the quay.
  s.grad(0, horizon - 60, 1280, 60, paint::shade(s.pal.far, -0.2f), paint::shade(s.pal.sky, -0.1f));
  for (int i = -6; i < 20; ++i) {
    const float wx = static_cast<float>(i) * 170.0f;
    const float x = s.layerX(wx, 0.55f);
    if (x < -200 || x > 1400) continue;
    const float w = 120.0f + static_cast<float>((i * 31) % 40);
    const float h = 110.0f + static_cast<float>((i * 53) % 80);
    const Color wall = paint::shade(s.pal.nearC, static_cast<float>((i * 5) % 4) * 0.05f);
    s.rect(x, horizon - h, w, h, wall);
    s.tri({x - 10, horizon - h}, {x + w + 10, horizon - h}, {x + w * 0.5f, horizon - h - 46},
          paint::shade(wall, -0.3f));
    const float flicker = 0.8f + 0.2f * static_cast<float>(std::sin(s.seconds * 3.0 + i));
    for (int wdw = 0; wdw < 2; ++wdw) {
      const Color light = paint::withAlpha(s.pal.accent, static_cast<std::uint8_t>(220 * flicker));
      s.rect(x + 22 + static_cast<float>(wdw) * (w - 62), horizon - h + 30, 18, 24, light);
    }
  }
  // Lanterns on a rope.
  for (int i = -4; i < 12; ++i) {
    const float x = s.layerX(static_cast<float>(i) * 240.0f + 60.0f, 0.8f);
    if (x < -30 || x > 1310) continue;
    s.line({x, 40}, {x, 84}, paint::shade(s.pal.nearC, -0.4f), 2);
    if (s.quality == Quality::Fantastic) s.disc({x, 96}, 26, paint::withAlpha(s.pal.accent, 40));
    s.disc({x, 96}, 13, s.pal.accent);
  }
}

void pines(const Scene& s, float horizon) {
  for (int i = -8; i < 24; ++i) {
    const float x = s.layerX(static_cast<float>(i) * 130.0f + static_cast<float>((i * 41) % 50), 0.6f);
    if (x < -100 || x > 1380) continue;
    const float h = 150.0f + static_cast<float>((i * 67) % 90);
    const Color c = paint::shade(s.pal.nearC, static_cast<float>((i * 3) % 4) * 0.04f);
    s.rect(x - 6, horizon - 30, 12, 30, paint::shade(c, -0.3f));
    for (int t = 0; t < 3; ++t) {
      const float top = horizon - h + static_cast<float>(t) * h * 0.25f;
      const float half = 30.0f + static_cast<float>(t) * 14.0f;
      s.tri({x, top}, {x - half, top + h * 0.38f}, {x + half, top + h * 0.38f}, c);
      s.tri({x, top}, {x - half * 0.35f, top + h * 0.12f}, {x + half * 0.35f, top + h * 0.12f},
            Color{240, 246, 250, 255});
    }
  }
}

void temple(const Scene& s, float horizon) {
  for (int i = -6; i < 18; ++i) {
    const float x = s.layerX(static_cast<float>(i) * 220.0f, 0.6f);
    if (x < -80 || x > 1360) continue;
    const Color stone = paint::shade(s.pal.nearC, 0.1f);
    s.rect(x - 20, horizon - 440, 40, 440, stone);
    s.rect(x - 28, horizon - 452, 56, 16, paint::shade(stone, 0.15f));
    s.rect(x - 28, horizon - 14, 56, 14, paint::shade(stone, -0.15f));
    s.rect(x - 6, horizon - 430, 4, 410, paint::shade(stone, -0.12f));
  }
  // The roof beam and its curved eaves.
  const float beamY = horizon - 480.0f;
  s.rect(0, beamY, 1280, 26, paint::shade(s.pal.nearC, -0.35f));
  s.rect(0, beamY + 26, 1280, 8, s.pal.accent);
}

void floorPlane(const Scene& s, float horizon, const std::string& pattern) {
  const Color top = paint::shade(s.pal.floor, 0.12f);
  const Color bottom = paint::shade(s.pal.floor, -0.3f);
  s.grad(0, horizon, 1280, 720 - horizon, top, bottom);
  const float depth = 720.0f - horizon;
  if (depth <= 2) return;
  const Color seam = paint::withAlpha(paint::shade(s.pal.floor, -0.45f), 150);
  if (pattern == "planks" || pattern == "stone") {
    // Lines running into the distance meet towards a point above the stage.
    for (int i = -30; i <= 30; ++i) {
      const float wx = static_cast<float>(i) * (pattern == "stone" ? 140.0f : 90.0f);
      const Vec2 a{s.layerX(wx, 1.0f), horizon};
      const Vec2 b{640.0f + (a.x - 640.0f) * 1.9f, 720.0f};
      if (std::max(a.x, b.x) < -50 || std::min(a.x, b.x) > 1330) continue;
      s.line(a, b, seam, 2.0f);
    }
    const int rows = pattern == "stone" ? 5 : 7;
    for (int j = 1; j <= rows; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(rows);
      const float y = horizon + depth * t * t;
      s.rect(0, y, 1280, pattern == "stone" ? 2.5f : 1.5f, seam);
    }
  } else if (pattern == "grass") {
    for (int i = -40; i < 40; ++i) {
      const float x = s.layerX(static_cast<float>(i) * 47.0f, 1.0f);
      if (x < -20 || x > 1300) continue;
      const float y = horizon + 12.0f + static_cast<float>((i * 97) % 11) * depth * 0.07f;
      const Color blade = paint::shade(s.pal.floor, 0.2f + static_cast<float>((i * 13) % 3) * 0.05f);
      s.tri({x - 5, y}, {x + 5, y}, {x + 2, y - 14}, blade);
      s.tri({x - 1, y}, {x + 7, y}, {x + 9, y - 10}, blade);
    }
  } else if (pattern == "snow") {
    s.grad(0, horizon, 1280, depth * 0.35f, Color{250, 252, 255, 150}, Color{250, 252, 255, 0});
    for (int i = -40; i < 40; ++i) {
      const float x = s.layerX(static_cast<float>(i) * 61.0f, 1.0f);
      const float y = horizon + 8.0f + static_cast<float>((i * 53) % 13) * depth * 0.06f;
      if (x > -20 && x < 1300) paint::ellipse(s.r, s.m(x, y), 16 * s.k, 4 * s.k, Color{255, 255, 255, 110});
    }
  }
  // The edge where the floor meets the scenery.
  s.rect(0, horizon - 1, 1280, 3, paint::withAlpha(paint::shade(s.pal.floor, -0.5f), 180));
}

void weather(const Scene& s, const std::string& pattern) {
  if (s.quality != Quality::Fantastic) return;
  if (pattern != "snow" && pattern != "grass") return;
  for (int i = 0; i < 40; ++i) {
    const float speed = 30.0f + static_cast<float>(i % 7) * 9.0f;
    const float y = std::fmod(static_cast<float>(i) * 71.0f + static_cast<float>(s.seconds) * speed, 760.0f) - 20.0f;
    const float x =
        std::fmod(static_cast<float>(i) * 137.0f + 20.0f * std::sin(static_cast<float>(s.seconds) + i), 1300.0f);
    if (pattern == "snow") {
      s.disc({x, y}, 2.5f + static_cast<float>(i % 3), Color{255, 255, 255, 200});
    } else if (i % 4 == 0) {
      s.tri({x, y}, {x + 9, y + 3}, {x + 2, y + 6}, paint::withAlpha(s.pal.accent, 200));
    }
  }
}

}  // namespace

fight::CameraView StagePainter::pictureView() {
  fight::CameraView v;
  v.centerX = 0.0f;
  v.centerY = 300.0f;
  v.zoom = 0.9f;
  return v;
}

void StagePainter::draw(engine::Renderer& renderer, const engine::Rect& area, const fight::CameraView& view,
                        const fight::StageData& stage, double seconds, Quality quality) {
  Scene s{renderer, area, view, paletteOf(stage), seconds, quality, area.w / 1280.0f};
  renderer.pushClip(area);
  const float horizon = s.floorLine();
  const std::string& pattern = stage.floorPattern;
  const bool night = (static_cast<int>(s.pal.sky.r) + s.pal.sky.g + s.pal.sky.b) < 300;
  sky(s, horizon, night);
  farRange(s, horizon - 40.0f, static_cast<float>(stage.id) * 1.7f, paint::shade(s.pal.far, 0.18f), 0.15f, 230.0f);
  farRange(s, horizon, static_cast<float>(stage.id) * 3.1f + 1.0f, s.pal.far, 0.3f, 170.0f);
  if (pattern == "grass") {
    bamboo(s, horizon);
  } else if (pattern == "planks") {
    harbour(s, horizon);
  } else if (pattern == "snow") {
    pines(s, horizon);
  } else {
    temple(s, horizon);
  }
  floorPlane(s, horizon, pattern);
  weather(s, pattern);
  renderer.popClip();
}

}  // namespace frontend
