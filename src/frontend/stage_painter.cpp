#include "frontend/stage_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/paint.h"
#include "frontend/sdl_renderer.h"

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
  // The canvas x range painted: the canvas itself, or a layer's wider
  // strip when the layer is painted once into a texture.
  float xMin = 0.0f;
  float xMax = 1280.0f;

  Vec2 m(Vec2 p) const { return {area.x + p.x * k, area.y + p.y * k}; }
  Vec2 m(float x, float y) const { return m(Vec2{x, y}); }
  float floorLine() const { return std::clamp(view.worldToCanvas(0.0f, 0.0f).y, 200.0f, 720.0f); }
  // Canvas x of a world x seen at a parallax depth (1 moves with the fighters).
  float layerX(float worldX, float depth) const {
    return 640.0f + (worldX - view.centerX * depth) * view.zoom * (0.55f + 0.45f * depth);
  }

  bool visible(float x, float pad) const { return x >= xMin - pad && x <= xMax + pad; }
  // The world x a canvas x shows at a parallax depth (layerX's inverse).
  float worldXAt(float canvasX, float depth) const {
    return (canvasX - 640.0f) / (view.zoom * (0.55f + 0.45f * depth)) + view.centerX * depth;
  }
  // The first and one-past-last index i whose item at world x = i * step
  // (plus up to `jitter`) can show at `depth` within `pad` canvas pixels.
  std::pair<int, int> indices(float step, float depth, float pad, float jitter = 0.0f) const {
    const float lo = worldXAt(xMin - pad, depth) - jitter;
    const float hi = worldXAt(xMax + pad, depth) + jitter;
    return {static_cast<int>(std::floor(lo / step)) - 1, static_cast<int>(std::ceil(hi / step)) + 2};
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

void skyStill(const Scene& s, float horizon, bool night) {
  s.grad(s.xMin, 0, s.xMax - s.xMin, horizon, paint::shade(s.pal.sky, night ? -0.35f : -0.18f),
         paint::shade(s.pal.sky, 0.22f));
  const Vec2 sun{s.layerX(420.0f, 0.05f), horizon * 0.32f};
  if (s.quality != Quality::Fastest) {
    for (int i = 3; i >= 1; --i) s.disc(sun, 38.0f + 22.0f * static_cast<float>(i), paint::withAlpha(s.pal.accent, 18));
  }
  s.disc(sun, 38.0f, paint::shade(s.pal.accent, night ? 0.45f : 0.25f));
  if (night) s.disc(sun + Vec2{14, -8}, 32.0f, paint::shade(s.pal.sky, -0.25f));
}

// A few soft clouds drifting slowly across the canvas: (x, y) is the
// middle of a cloud's first puff.
void cloudPuffs(const Scene& s, Vec2 at) {
  const Color cloud = paint::withAlpha(paint::shade(s.pal.sky, 0.55f), 120);
  s.disc(at, 26, cloud);
  s.disc(at + Vec2{30, -10}, 32, cloud);
  s.disc(at + Vec2{64, 0}, 24, cloud);
}

Vec2 cloudAt(const Scene& s, int i, float horizon) {
  const float x = std::fmod(static_cast<float>(i) * 397.0f + static_cast<float>(s.seconds) * 6.0f, 1500.0f) - 110.0f;
  return {x, horizon * (0.14f + 0.1f * static_cast<float>(i % 3))};
}

void clouds(const Scene& s, float horizon) {
  for (int i = 0; i < 4; ++i) cloudPuffs(s, cloudAt(s, i, horizon));
}

void farRange(const Scene& s, float horizon, float seed, Color colour, float depth, float height) {
  // One skyline over the strip: its sides and foot are hidden by the
  // scenery in front, so only its top is smoothed.
  const float step = 32.0f;
  std::vector<Vec2> tops;
  for (float x = s.xMin - step; x < s.xMax + 2.0f * step; x += step) {
    const float u = (x - 640.0f) / s.view.zoom + s.view.centerX * depth;
    tops.push_back(s.m(x, horizon - height * hills(u, seed)));
  }
  paint::silhouette(s.r, tops, s.m(0.0f, horizon + 1.0f).y, colour, paint::shade(colour, -0.12f));
}

void bamboo(const Scene& s, float horizon) {
  const auto [first, last] = s.indices(110.0f, 0.6f, 40.0f, 40.0f);
  for (int i = first; i < last; ++i) {
    const float wx = static_cast<float>(i) * 110.0f + static_cast<float>((i * 37) % 40);
    const float x = s.layerX(wx, 0.6f);
    if (!s.visible(x, 40)) continue;
    const float w = 12.0f + static_cast<float>((i * 13) % 7);
    const Color c = paint::shade(s.pal.nearC, static_cast<float>((i * 7) % 5) * 0.04f);
    s.rect(x - w * 0.5f, 0, w, horizon, c);
    for (float y = horizon - 70.0f - static_cast<float>((i * 29) % 50); y > 0; y -= 90.0f) {
      s.rect(x - w * 0.5f - 1, y, w + 2, 4, paint::shade(c, -0.25f));
      s.tri({x, y}, {x + w * 2.8f, y - 14}, {x + w * 2.6f, y - 4}, paint::shade(s.pal.nearC, 0.15f));
    }
  }
}

// The harbour's houses: wall, roof and the two windows' place.
struct House {
  float x;
  float w;
  float h;
  Color wall;
};

template <typename Fn>
void eachHouse(const Scene& s, Fn&& fn) {
  const auto [first, last] = s.indices(170.0f, 0.55f, 200.0f);
  for (int i = first; i < last; ++i) {
    const float x = s.layerX(static_cast<float>(i) * 170.0f, 0.55f);
    if (!s.visible(x, 200)) continue;
    const House house{x, 120.0f + static_cast<float>((i * 31) % 40), 110.0f + static_cast<float>((i * 53) % 80),
                      paint::shade(s.pal.nearC, static_cast<float>((i * 5) % 4) * 0.05f)};
    fn(i, house);
  }
}

void harbourStill(const Scene& s, float horizon) {
  // Water band below the far hills, then houses on the quay.
  s.grad(s.xMin, horizon - 60, s.xMax - s.xMin, 60, paint::shade(s.pal.far, -0.2f), paint::shade(s.pal.sky, -0.1f));
  eachHouse(s, [&](int, const House& h) {
    s.rect(h.x, horizon - h.h, h.w, h.h, h.wall);
    s.tri({h.x - 10, horizon - h.h}, {h.x + h.w + 10, horizon - h.h}, {h.x + h.w * 0.5f, horizon - h.h - 46},
          paint::shade(h.wall, -0.3f));
  });
  // Lanterns on a rope.
  const auto [first, last] = s.indices(240.0f, 0.8f, 30.0f, 60.0f);
  for (int i = first; i < last; ++i) {
    const float x = s.layerX(static_cast<float>(i) * 240.0f + 60.0f, 0.8f);
    if (!s.visible(x, 30)) continue;
    s.line({x, 40}, {x, 84}, paint::shade(s.pal.nearC, -0.4f), 2);
    if (s.quality == Quality::Fantastic) s.disc({x, 96}, 26, paint::withAlpha(s.pal.accent, 40));
    s.disc({x, 96}, 13, s.pal.accent);
  }
}

// The houses' windows, flickering.
void harbourLights(const Scene& s, float horizon) {
  eachHouse(s, [&](int i, const House& h) {
    const float flicker = 0.8f + 0.2f * static_cast<float>(std::sin(s.seconds * 3.0 + i));
    for (int wdw = 0; wdw < 2; ++wdw) {
      const Color light = paint::withAlpha(s.pal.accent, static_cast<std::uint8_t>(220 * flicker));
      s.rect(h.x + 22 + static_cast<float>(wdw) * (h.w - 62), horizon - h.h + 30, 18, 24, light);
    }
  });
}

void pines(const Scene& s, float horizon) {
  const auto [first, last] = s.indices(130.0f, 0.6f, 100.0f, 50.0f);
  for (int i = first; i < last; ++i) {
    const float x = s.layerX(static_cast<float>(i) * 130.0f + static_cast<float>((i * 41) % 50), 0.6f);
    if (!s.visible(x, 100)) continue;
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
  const auto [first, last] = s.indices(220.0f, 0.6f, 80.0f);
  for (int i = first; i < last; ++i) {
    const float x = s.layerX(static_cast<float>(i) * 220.0f, 0.6f);
    if (!s.visible(x, 80)) continue;
    const Color stone = paint::shade(s.pal.nearC, 0.1f);
    s.rect(x - 20, horizon - 440, 40, 440, stone);
    s.rect(x - 28, horizon - 452, 56, 16, paint::shade(stone, 0.15f));
    s.rect(x - 28, horizon - 14, 56, 14, paint::shade(stone, -0.15f));
    s.rect(x - 6, horizon - 430, 4, 410, paint::shade(stone, -0.12f));
  }
  // The roof beam and its curved eaves.
  const float beamY = horizon - 480.0f;
  s.rect(s.xMin, beamY, s.xMax - s.xMin, 26, paint::shade(s.pal.nearC, -0.35f));
  s.rect(s.xMin, beamY + 26, s.xMax - s.xMin, 8, s.pal.accent);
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

// What a stage looks like, read once from its data.
struct Look {
  Palette pal;
  std::string pattern;
  bool night = false;
  float farSeed = 0.0f;
  float nearSeed = 0.0f;
};

Look lookOf(const fight::StageData& stage) {
  Look look;
  look.pal = paletteOf(stage);
  look.pattern = stage.floorPattern;
  look.night = (static_cast<int>(look.pal.sky.r) + look.pal.sky.g + look.pal.sky.b) < 300;
  look.farSeed = static_cast<float>(stage.id) * 1.7f;
  look.nearSeed = static_cast<float>(stage.id) * 3.1f + 1.0f;
  return look;
}

// The still far layer: sky, sun or moon, both ranges of hills.
void farLayer(const Scene& s, const Look& look, float horizon) {
  skyStill(s, horizon, look.night);
  farRange(s, horizon - 40.0f, look.farSeed, paint::shade(s.pal.far, 0.18f), 0.15f, 230.0f);
  farRange(s, horizon, look.nearSeed, s.pal.far, 0.3f, 170.0f);
}

// The still near scenery the floor pattern chooses.
void nearLayer(const Scene& s, const Look& look, float horizon) {
  if (look.pattern == "grass") {
    bamboo(s, horizon);
  } else if (look.pattern == "planks") {
    harbourStill(s, horizon);
  } else if (look.pattern == "snow") {
    pines(s, horizon);
  } else {
    temple(s, horizon);
  }
}

// --- layers painted once ---
// A layer is painted at a reference camera (centred, zoom kRefZoom, the
// floor line at kRefHorizon) over a strip wide enough for every view the
// battle camera can take, then moved and scaled with the camera as one
// textured quad: its items sit at one parallax depth, so a shift and a
// horizontal scale put them where painting them would.
constexpr float kRefZoom = 1.0f;
constexpr float kRefHorizon = 630.0f;
constexpr float kFarDepth = 0.22f;
constexpr float kNearDepth = 0.6f;

float parallax(float depth) { return 0.55f + 0.45f * depth; }

fight::CameraView referenceView() {
  fight::CameraView v;
  v.centerX = 0.0f;
  v.zoom = kRefZoom;
  v.centerY = (kRefHorizon - 360.0f) / kRefZoom;
  return v;
}

// A layer's strip in reference canvas units.
struct Strip {
  float xMin = 0.0f;
  float xMax = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  engine::Vec2 size() const { return {xMax - xMin, bottom - top}; }
};

Strip stripFor(float depth, float top, const fight::StageData& stage, const fight::CameraOptions& camera) {
  const float zoomLo = std::max(0.05f, std::min(camera.minZoom, camera.maxZoom));
  const float reach =
      std::max(std::fabs(stage.left.toFloat()), std::fabs(stage.right.toFloat())) + camera.framingMargin;
  // The widest strip is needed at the lowest zoom (the view's centre then
  // stays within reach - 640 / zoom of the stage's middle).
  const float dg = depth * parallax(depth);
  // Whole pixels: at the reference view the texture then lands on the pixel grid.
  const float half = std::ceil(kRefZoom * (640.0f * (1.0f - dg) / zoomLo + std::max(0.0f, reach) * dg)) + 24.0f;
  return {640.0f - half, 640.0f + half, top, kRefHorizon + 1.0f};
}

// Where the near scenery's strip starts: bamboo and the harbour's lanterns
// reach the canvas's top, pines and the temple stand on the floor.
float nearTop(const std::string& pattern) {
  if (pattern == "grass" || pattern == "planks") return 0.0f;
  return pattern == "snow" ? kRefHorizon - 260.0f : kRefHorizon - 500.0f;
}

// Where the strip's corners go in the canvas for `view`; false when the
// quad would not cover the canvas's width (a view the strip was not
// painted for).
bool placeStrip(const Strip& strip, float depth, const fight::CameraView& view, float horizon,
                std::array<Vec2, 4>& corners) {
  const float scale = view.zoom / kRefZoom;
  const float shift = -view.centerX * depth * view.zoom * parallax(depth);
  const float x0 = 640.0f + (strip.xMin - 640.0f) * scale + shift;
  const float x1 = 640.0f + (strip.xMax - 640.0f) * scale + shift;
  if (x0 > 0.0f || x1 < 1280.0f) return false;
  // A strip from the canvas's top stretches down to the floor line; one
  // standing on the floor moves up and down with it.
  const bool fromTop = strip.top <= 0.0f;
  const float k = horizon / kRefHorizon;
  const float y0 = fromTop ? 0.0f : strip.top + (horizon - kRefHorizon);
  const float y1 = fromTop ? strip.bottom * k : strip.bottom + (horizon - kRefHorizon);
  corners = {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
  return true;
}

using LayerFn = void (*)(const Scene&, const Look&, float);

// Paints one layer into the renderer's texture under `key` (once) and
// draws it for `view`; false when it cannot be placed.
bool drawLayer(SdlRenderer& sdl, const std::string& key, LayerFn fn, const Look& look, const Strip& strip, float depth,
               const fight::CameraView& view, float horizon, Quality quality, bool opaque) {
  std::array<Vec2, 4> corners;
  if (!placeStrip(strip, depth, view, horizon, corners)) return false;
  auto paintLayer = [fn, look, strip, quality](engine::Renderer& target) {
    const fight::CameraView ref = referenceView();
    Scene s{target, {-strip.xMin, -strip.top, 1280.0f, 720.0f}, ref, look.pal, 0.0, quality, 1.0f};
    s.xMin = strip.xMin;
    s.xMax = strip.xMax;
    fn(s, look, s.floorLine());
  };
  sdl.drawPainted(key, strip.size(), paintLayer, corners, opaque);
  return true;
}

// The clouds from one painted cloud, one quad each.
void drawClouds(SdlRenderer& sdl, const Scene& s, const std::string& key, float horizon) {
  // The puffs reach 26 left of and 42 above the first one's middle.
  constexpr float kLeft = 28.0f;
  constexpr float kTop = 44.0f;
  const Vec2 size{kLeft + 90.0f, kTop + 28.0f};
  auto paintCloud = [pal = s.pal, quality = s.quality](engine::Renderer& target) {
    const fight::CameraView ref = referenceView();
    Scene c{target, {0, 0, 1280.0f, 720.0f}, ref, pal, 0.0, quality, 1.0f};
    cloudPuffs(c, {kLeft, kTop});
  };
  for (int i = 0; i < 4; ++i) {
    const Vec2 at = cloudAt(s, i, horizon) - Vec2{kLeft, kTop};
    sdl.drawPainted(key, size, paintCloud, {at, at + Vec2{size.x, 0.0f}, at + size, at + Vec2{0.0f, size.y}}, false);
  }
}

std::string layerKey(const fight::StageData& stage, const char* layer, Quality quality) {
  return "stage/" + std::to_string(stage.id) + "/" + stage.floorPattern + "/" + layer + "/" +
         std::to_string(static_cast<int>(quality));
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
  const Look look = lookOf(stage);
  Scene s{renderer, area, view, look.pal, seconds, quality, area.w / 1280.0f};
  renderer.pushClip(area);
  const float horizon = s.floorLine();
  skyStill(s, horizon, look.night);
  clouds(s, horizon);
  farRange(s, horizon - 40.0f, look.farSeed, paint::shade(s.pal.far, 0.18f), 0.15f, 230.0f);
  farRange(s, horizon, look.nearSeed, s.pal.far, 0.3f, 170.0f);
  nearLayer(s, look, horizon);
  if (look.pattern == "planks") harbourLights(s, horizon);
  floorPlane(s, horizon, look.pattern);
  weather(s, look.pattern);
  renderer.popClip();
}

void StagePainter::drawFight(engine::Renderer& renderer, const fight::CameraView& view, const fight::StageData& stage,
                             const fight::CameraOptions& camera, double seconds, Quality quality) {
  auto* sdl = dynamic_cast<SdlRenderer*>(&renderer);
  const engine::Rect canvas{0, 0, 1280, 720};
  if (!sdl || !sdl->picturesAreCheap()) {
    draw(renderer, canvas, view, stage, seconds, quality);
    return;
  }
  const Look look = lookOf(stage);
  Scene s{renderer, canvas, view, look.pal, seconds, quality, 1.0f};
  const float horizon = s.floorLine();
  const Strip far = stripFor(kFarDepth, 0.0f, stage, camera);
  const Strip near = stripFor(kNearDepth, nearTop(look.pattern), stage, camera);
  std::array<Vec2, 4> unused;
  if (!placeStrip(far, kFarDepth, view, horizon, unused) || !placeStrip(near, kNearDepth, view, horizon, unused)) {
    draw(renderer, canvas, view, stage, seconds, quality);
    return;
  }
  renderer.pushClip(canvas);
  drawLayer(*sdl, layerKey(stage, "far", quality), farLayer, look, far, kFarDepth, view, horizon, quality, true);
  if (sdl->blendsPremultiplied()) {
    drawClouds(*sdl, s, layerKey(stage, "cloud", quality), horizon);
  } else {
    clouds(s, horizon);
  }
  drawLayer(*sdl, layerKey(stage, "near", quality), nearLayer, look, near, kNearDepth, view, horizon, quality, false);
  if (look.pattern == "planks") harbourLights(s, horizon);
  floorPlane(s, horizon, look.pattern);
  weather(s, look.pattern);
  renderer.popClip();
}

}  // namespace frontend
