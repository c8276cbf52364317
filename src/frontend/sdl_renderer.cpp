/*
 * Draws the game's fixed canvas through an SDL renderer, either into a window or into an
 * off-screen surface. Shapes gather in one mesh, which is flushed before text, textures, clip
 * changes and target switches, so that things appear in the order they were called. In a window
 * calls take effect during the frame; off screen they are recorded as closures, and the last
 * finished frame is drawn only when replayLastFrame() runs, as captureFrame() makes it do.
 * beginFrame() sets the canvas-to-pixel transform that the drawing calls rely on. Text lines,
 * named textures and painted pictures are cached as SDL textures owned here.
 */
#include "frontend/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/log.h"
#include "frontend/app_icon.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

// Callers draw in these units whatever the size of the output; a 1920x1080 window shows them at a
// scale of 1.5.
constexpr int kCanvasW = 1280;
constexpr int kCanvasH = 720;
// Cached text lines unused for this many frames are freed.
constexpr std::uint64_t kTextKeepFrames = 90;
// Above this count evictText() frees lines even if they were used in the current frame.
constexpr std::size_t kMaxCachedText = 768;
// Textures are painted at up to this many pixels per canvas unit.
constexpr float kMaxPaintScale = 2.0f;

// Moves each channel towards white for a positive amount and towards black for a negative one,
// leaving alpha alone. A channel of 200 becomes 205 at 0.10 (205.5 cut off) and 100 at -0.5. The
// clamp keeps amounts beyond -1..1 from overflowing the byte.
Color shade(Color c, float amount) {
  auto ch = [&](std::uint8_t v) {
    const float f = amount >= 0 ? v + (255.0f - v) * amount : v * (1.0f + amount);
    return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 255.0f));
  };
  return Color{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Source colours already multiplied by their alpha, laid over the target.
const SDL_BlendMode kPremultiplied =
    SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                               SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

// Whether the renderer fills pixels on a graphics card: an OpenGL one
// whose driver is not a software rasteriser.
bool onGraphicsCard(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0) return false;
  const std::string name = info.name ? info.name : "";
  // A prefix test, so the OpenGL ES back ends go on to the driver check too. Other accelerated
  // back ends are taken at their flag's word.
  if (name.rfind("opengl", 0) != 0) return name != "software";
  using GetString = const unsigned char* (*)(unsigned int);
  // Looked up at run time and called on the GL context that is current, so this has to run after
  // the renderer was created.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(GL_RENDERER) : nullptr;
  const std::string driver = text ? reinterpret_cast<const char*>(text) : "";
  // An OpenGL renderer can carry the accelerated flag while its driver still fills pixels on the
  // processor; the driver's name tells.
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"}) {
    if (driver.find(soft) != std::string::npos) return false;
  }
  // A driver that gives no name counts as software, the cautious answer.
  return !driver.empty();
}

// Call it right after the failure: a later SDL call may replace the error text.
std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The game's icon (the installed icons' picture) on the window's title bar
// and task switcher.
void setWindowIcon(SDL_Window* window) {
  std::vector<std::uint32_t> pixels = AppIcon::paint(AppIcon::kWindowSize);
  // The surface borrows the vector's memory instead of copying it, so the pixels must outlive it.
  // The pitch is four bytes for each pixel of a row.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), AppIcon::kWindowSize, AppIcon::kWindowSize, 32,
                                                         AppIcon::kWindowSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) {
    engine::Log::warning(sdlError("The window icon could not be made"));
    return;
  }
  SDL_SetWindowIcon(window, icon);
  // SDL keeps its own copy of the icon, so the surface can go at once.
  SDL_FreeSurface(icon);
}

// The pixels of `canvas` a quad's bounding box covers (a layer reaches
// beyond the canvas's sides).
std::size_t shownPixels(const SDL_Vertex (&quad)[4], const Rect& canvas) {
  float x0 = quad[0].position.x;
  float x1 = x0;
  float y0 = quad[0].position.y;
  float y1 = y0;
  for (const SDL_Vertex& v : quad) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  const Rect shown = Rect::fromCorners({x0, y0}, {x1, y1}).intersect(canvas);
  // Each side is clamped on its own, because two negative sides would multiply to a positive area.
  // A quad from -100 to 1380 across a 1280x720 canvas at full height counts 1280 * 720 = 921600.
  return static_cast<std::size_t>(std::max(0.0f, shown.w) * std::max(0.0f, shown.h));
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int width, int height) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  // SDL's video part has to be up before a window can be made; the renderer object holds it for as
  // long as it lives.
  r->system_ = std::make_unique<SdlSystem>(SDL_INIT_VIDEO);
  if (!r->system_->ok()) return nullptr;
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    engine::Log::warning(sdlError("SDL_CreateWindow failed"));
    return nullptr;
  }
  setWindowIcon(window);
  // From here the renderer owns the window: init() stores it before anything can fail, so dropping
  // r on failure also destroys the window.
  if (!r->init(window, nullptr)) return nullptr;
  return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  r->system_ = std::make_unique<SdlSystem>(0);
  width = std::max(1, width);
  height = std::max(1, height);
  // The surface keeps its size, so the fit is worked out once here; beginFrame() only reads it
  // when there is no window.
  r->letterbox_ = engine::Letterbox::fit(static_cast<float>(width), static_cast<float>(height));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    engine::Log::error(sdlError("SDL_CreateRGBSurfaceWithFormat failed"));
    return nullptr;
  }
  if (!r->init(nullptr, surface)) return nullptr;
  return r;
}

// Takes ownership of exactly one of the two: a window, or a surface with a null window. On false
// the destructor frees whatever was made so far.
bool SdlRenderer::init(SDL_Window* window, SDL_Surface* surface) {
  window_ = window;
  surface_ = surface;
  fonts_ = std::make_unique<FontCache>();
  if (window_) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // No accelerated renderer with vsync and render targets: the software one still needs targets,
    // for the canvas and the painted textures.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_) {
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer_, &info);
      // Asking for vsync does not mean getting it, so the flag is read back; pace() holds the
      // frame rate when it is off.
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
      picturesCheap_ = onGraphicsCard(renderer_);
      engine::Log::info(std::string("Renderer: ") + info.name + (vsync_ ? " with vsync" : " without vsync") +
                        (picturesCheap_ ? "" : ", software rasterised"));
    }
  } else {
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  if (!renderer_) {
    engine::Log::error(sdlError("SDL renderer could not be created"));
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // A one-pixel texture finds out whether this back end accepts the custom blend mode. If it
  // refuses, drawPainted() falls back to ordinary blending.
  if (SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
    premultiplied_ = SDL_SetTextureBlendMode(probe, kPremultiplied) == 0;
    SDL_DestroyTexture(probe);
  }
  // A missing font is no failure: shapes and pictures still draw.
  if (!fonts_->ok()) engine::Log::warning("Renderer: the font is missing; text will not show");
  return true;
}

SdlRenderer::~SdlRenderer() {
  // Textures belong to the renderer, and the renderer draws to the surface or window, so they are
  // torn down in that order.
  dropCaches();
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  // Released here, while system_ still holds SDL up; members are destroyed only after this body.
  fonts_.reset();
}

// The caches hold raw texture pointers, so each must be destroyed before its map is cleared.
// Nothing is lost for good: the next draw rasterises or paints what it needs again.
void SdlRenderer::dropCaches() {
  for (auto& [key, t] : text_) SDL_DestroyTexture(t.texture);
  text_.clear();
  for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
  textures_.clear();
  for (auto& [key, t] : pictures_) SDL_DestroyTexture(t.texture);
  pictures_.clear();
}

void SdlRenderer::ensureCanvasTarget() {
  int outW = kCanvasW;
  int outH = kCanvasH;
  // With a texture as target, SDL would report that texture's size instead of the window's.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  letterbox_ = engine::Letterbox::fit(static_cast<float>(outW), static_cast<float>(outH));
  // The canvas texture has the pixel size the canvas takes on screen. An output of 1920x1200 fits
  // at 1.5, giving 1920x1080 with bars of 60 pixels above and below.
  const int w = std::max(1, static_cast<int>(std::lround(kCanvasW * letterbox_.scale)));
  const int h = std::max(1, static_cast<int>(std::lround(kCanvasH * letterbox_.scale)));
  if (!canvas_ || w != canvasW_ || h != canvasH_) {
    if (canvas_) SDL_DestroyTexture(canvas_);
    // Text is rasterised at the window's scale, so cached lines are stale.
    for (auto& [key, t] : text_) SDL_DestroyTexture(t.texture);
    text_.clear();
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    canvasW_ = w;
    canvasH_ = h;
    if (!canvas_) engine::Log::error(sdlError("Renderer: canvas texture"));
  }
}

// True means the call was stored and the caller must return without drawing. In a window, and
// during a replay, it is false; that is how a stored closure, which calls the same method again,
// reaches the drawing part instead of recording itself once more.
bool SdlRenderer::record(std::function<void()> call) {
  if (window_ || replaying_) return false;
  recording_.push_back(std::move(call));
  return true;
}

void SdlRenderer::replayLastFrame() {
  // A finished frame is drawn at most once; later captures find it still on the surface until
  // endFrame() brings a new one.
  if (window_ || replayed_) return;
  // Has to be set before beginFrame() and the stored calls, which would otherwise start a new
  // recording.
  replaying_ = true;
  beginFrame(lastClear_);
  for (const auto& call : lastFrame_) call();
  flush();
  lastStats_ = stats_;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  replaying_ = false;
  replayed_ = true;
}

// Takes one of three routes: off screen it only starts a recording, unless a replay is running; in
// a window it prepares the window itself, or the canvas texture when frames are kept. A replay
// prepares the surface and leaves frames_ alone, since the recording counted that frame already.
void SdlRenderer::beginFrame(Color clear) {
  if (!window_ && !replaying_) {
    ++frames_;
    recording_.clear();
    recordedClear_ = clear;
    quality_ = qualityOverride_.value_or(currentQuality());
    clips_.clear();
    return;
  }
  if (window_) ++frames_;
  quality_ = qualityOverride_.value_or(currentQuality());
  mesh_.clear();
  lastDisc_.reset();
  stats_ = {};
  clips_.clear();
  if (window_ && !keepFrames_) {
    // Straight into the window: bars first, then the canvas area.
    int outW = kCanvasW;
    int outH = kCanvasH;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    letterbox_ = engine::Letterbox::fit(static_cast<float>(outW), static_cast<float>(outH));
    // Text is rasterised for one scale, so a resized window makes the cached lines useless. The
    // canvas route does the same in ensureCanvasTarget().
    if (letterbox_.scale != textScale_) {
      for (auto& [key, t] : text_) SDL_DestroyTexture(t.texture);
      text_.clear();
      textScale_ = letterbox_.scale;
    }
    tf_ = {letterbox_.scale, letterbox_.offset};
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Offsets under half a pixel come from rounding and show no bar. Without bars one clear in the
    // frame's colour is enough; with them the clear is black and the canvas area is filled on top.
    const bool bars = letterbox_.offset.x >= 0.5f || letterbox_.offset.y >= 0.5f;
    SDL_SetRenderDrawColor(renderer_, bars ? 0 : clear.r, bars ? 0 : clear.g, bars ? 0 : clear.b, 255);
    SDL_RenderClear(renderer_);
    if (bars) {
      const SDL_FRect area{letterbox_.offset.x, letterbox_.offset.y, kCanvasW * letterbox_.scale,
                           kCanvasH * letterbox_.scale};
      SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
      SDL_RenderFillRectF(renderer_, &area);
    }
    return;
  }
  if (window_) {
    ensureCanvasTarget();
    SDL_SetRenderTarget(renderer_, canvas_);
    // The canvas texture holds no bars, so there is no offset. The scale comes from the rounded
    // width, to match the texture's real pixels.
    tf_ = {static_cast<float>(canvasW_) / kCanvasW, {0.0f, 0.0f}};
  } else {
    tf_ = {letterbox_.scale, letterbox_.offset};
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);
  if (!window_ && (letterbox_.offset.x >= 0.5f || letterbox_.offset.y >= 0.5f)) {
    // An off-screen surface of another shape: black bars around the canvas.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_FRect area{letterbox_.offset.x, letterbox_.offset.y, kCanvasW * letterbox_.scale,
                         kCanvasH * letterbox_.scale};
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderFillRectF(renderer_, &area);
  }
}

void SdlRenderer::endFrame() {
  if (!window_ && !replaying_) {
    // The overlay is recorded as well, behind the frame's own calls, and so is replayed on top of
    // them.
    if (overlay_) overlay_(*this);
    lastFrame_ = std::move(recording_);
    recording_.clear();
    lastClear_ = recordedClear_;
    replayed_ = false;
    return;
  }
  flush();
  if (overlay_) {
    // A clip left open by the frame must not cut the overlay.
    clips_.clear();
    applyClip();
    overlay_(*this);
    flush();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (window_ && !keepFrames_) {
    SDL_RenderPresent(renderer_);
    pace();
  } else if (window_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // As large as the canvas texture itself, so it is copied pixel for pixel without scaling.
    const SDL_FRect dest{letterbox_.offset.x, letterbox_.offset.y, static_cast<float>(canvasW_),
                         static_cast<float>(canvasH_)};
    SDL_RenderCopyF(renderer_, canvas_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
    pace();
  } else {
    SDL_RenderFlush(renderer_);
  }
  lastStats_ = stats_;
  evictText();
  evictPictures();
}

void SdlRenderer::pace() {
  // Without vsync the loop would spin; hold it near 60 frames a second.
  const std::uint64_t freq = SDL_GetPerformanceFrequency();
  const std::uint64_t now = SDL_GetPerformanceCounter();
  // The first frame has no earlier present to measure from. A frame that took 5 ms leaves 11.67 ms
  // and sleeps 11; one with a millisecond or less to spare does not sleep, since a delay is not
  // that exact.
  if (!vsync_ && pacing_ && lastPresent_ != 0) {
    const double elapsedMs = static_cast<double>(now - lastPresent_) * 1000.0 / static_cast<double>(freq);
    const double waitMs = 1000.0 / 60.0 - elapsedMs;
    if (waitMs > 1.0) SDL_Delay(static_cast<std::uint32_t>(waitMs));
  }
  // Read again after the sleep, so that the wait is not counted as work in the next frame.
  lastPresent_ = SDL_GetPerformanceCounter();
}

void SdlRenderer::evictText() {
  // A small cache is not worth walking every frame, so its old lines stay.
  if (text_.size() < 64) return;
  for (auto it = text_.begin(); it != text_.end();) {
    // Two reasons to free a line: age, or too many lines. With 770 fresh lines the first two the
    // loop meets go, whatever their age, and then the count is back at 768.
    if (frames_ - it->second.lastUsed > kTextKeepFrames || text_.size() > kMaxCachedText) {
      SDL_DestroyTexture(it->second.texture);
      it = text_.erase(it);
    } else {
      ++it;
    }
  }
}

// --- shapes ---

void SdlRenderer::fillRect(const Rect& rect, Color color) {
  if (record([=, this] { fillRect(rect, color); })) return;
  if (rect.empty() || color.a == 0) return;
  mesh_.gradientRect(px(rect), color, color);
}

void SdlRenderer::fillGradientRect(const Rect& rect, Color top, Color bottom) {
  if (record([=, this] { fillGradientRect(rect, top, bottom); })) return;
  if (rect.empty()) return;
  mesh_.gradientRect(px(rect), top, bottom);
}

void SdlRenderer::strokeRect(const Rect& r, Color color, float t) {
  if (record([=, this] { strokeRect(r, color, t); })) return;
  if (r.empty() || color.a == 0 || t <= 0) return;
  // Capped at half the shorter side, so opposite edges never overlap: a 10x4 rectangle with
  // thickness 3 gets 2.
  t = std::min({t, r.w * 0.5f, r.h * 0.5f});
  fillRect({r.x, r.y, r.w, t}, color);
  fillRect({r.x, r.y + r.h - t, r.w, t}, color);
  // The sides run only between the top and bottom strips; overlapping corners would show darker
  // with a translucent colour.
  fillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
  fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void SdlRenderer::fillRoundedRect(const Rect& rect, float radius, Color color) {
  if (record([=, this] { fillRoundedRect(rect, radius, color); })) return;
  if (rect.empty() || color.a == 0) return;
  const Rect p = px(rect);
  // A radius beyond half the shorter side would make the corner arcs cross; at exactly half, the
  // short ends become round caps.
  const float r = std::clamp(radius * tf_.scale, 0.0f, std::min(p.w, p.h) * 0.5f);
  // A corner under a quarter of a pixel cannot be seen, so the cheaper plain rectangle does.
  if (r <= 0.25f) {
    mesh_.gradientRect(p, color, color);
    return;
  }
  roundedRectPoints(p, r, cornerSegments(r), scratch_);
  // The skin: rounded panels and buttons get a soft top-lit gradient.
  const bool lit = quality_ != Quality::Fastest && p.h >= 12.0f;
  mesh_.convex(scratch_, lit ? shade(color, 0.10f) : color, lit ? shade(color, -0.12f) : color, feather());
}

void SdlRenderer::strokeRoundedRect(const Rect& rect, float radius, Color color, float thickness) {
  if (record([=, this] { strokeRoundedRect(rect, radius, color, thickness); })) return;
  if (rect.empty() || color.a == 0 || thickness <= 0) return;
  const Rect p = px(rect);
  const float t = std::min({thickness * tf_.scale, p.w * 0.5f, p.h * 0.5f});
  const float r = std::clamp(radius * tf_.scale, 0.0f, std::min(p.w, p.h) * 0.5f);
  // Both outlines get the same number of segments, and so the same number of points, for the ring
  // to join them pairwise. The inner radius shrinks by the thickness to keep the band even round
  // the corners.
  const int segs = std::max(cornerSegments(r), 1);
  roundedRectPoints(p, r, segs, scratch_);
  roundedRectPoints({p.x + t, p.y + t, p.w - 2 * t, p.h - 2 * t}, std::max(0.0f, r - t), segs, scratch2_);
  mesh_.ring(scratch_, scratch2_, color, feather());
}

void SdlRenderer::fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
  if (record([=, this] { fillTriangle(a, b, c, color); })) return;
  if (color.a == 0) return;
  scratch_.assign({px(a), px(b), px(c)});
  mesh_.convex(scratch_, color, feather());
}

void SdlRenderer::fillConvex(const std::vector<Vec2>& points, Color top, Color bottom, bool smooth) {
  // The closure copies the whole point list, since the caller's vector may be gone by the replay.
  if (record([=, this] { fillConvex(points, top, bottom, smooth); })) return;
  if (points.size() < 3) return;
  scratch_.clear();
  for (Vec2 p : points) scratch_.push_back(px(p));
  mesh_.convex(scratch_, top, bottom, smooth ? feather() : 0.0f);
}

void SdlRenderer::fillSilhouette(const std::vector<Vec2>& tops, float baseY, Color top, Color bottom) {
  if (record([=, this] { fillSilhouette(tops, baseY, top, bottom); })) return;
  if (tops.size() < 2) return;
  scratch_.clear();
  for (Vec2 p : tops) scratch_.push_back(px(p));
  // Only the height matters here; the x of 0 is there because the transform takes points.
  mesh_.silhouette(scratch_, px(Vec2{0.0f, baseY}).y, top, bottom, feather());
}

void SdlRenderer::drawLine(Vec2 from, Vec2 to, Color color, float thickness) {
  if (record([=, this] { drawLine(from, to, color, thickness); })) return;
  if (color.a == 0 || thickness <= 0) return;
  const Vec2 a = px(from);
  const Vec2 b = px(to);
  const Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // Too short to have a direction; dividing by this length would blow up.
  if (len < 1e-4f) return;
  const float half = std::max(thickness * tf_.scale, 1.0f) * 0.5f;
  // The normal, half the line's width long. A line to the right with thickness 4 at scale 1 gives
  // 0, 2, so the quad reaches two pixels to either side. Thin lines are kept at least one pixel
  // wide.
  const Vec2 n{-d.y / len * half, d.x / len * half};
  scratch_.assign({a + n, b + n, b - n, a - n});
  mesh_.convex(scratch_, color, feather());
}

void SdlRenderer::fillCircle(Vec2 center, float radius, Color color) { fillCircle(center, radius, color, true); }

void SdlRenderer::fillCircle(Vec2 center, float radius, Color color, bool smooth) {
  if (record([=, this] { fillCircle(center, radius, color, smooth); })) return;
  if (color.a == 0 || radius <= 0) return;
  const float r = radius * tf_.scale;
  circlePoints(px(center), r, segmentsFor(r), scratch_);
  mesh_.convex(scratch_, color, smooth ? feather() : 0.0f);
  // The index count serves as a stamp: if it still matches in strokeCircle(), nothing was added
  // after this disc, and the last rim in the mesh is its own.
  lastDisc_ = LastDisc{px(center), r, mesh_.indexCount()};
}

void SdlRenderer::strokeCircle(Vec2 center, float radius, Color color, float thickness) {
  if (record([=, this] { strokeCircle(center, radius, color, thickness); })) return;
  if (color.a == 0 || radius <= 0 || thickness <= 0) return;
  const float r = radius * tf_.scale;
  // Never wider than the radius, so the inner circle shrinks to a point at most.
  const float t = std::min(thickness * tf_.scale, r);
  const int segs = segmentsFor(r);
  const Vec2 c = px(center);
  // A disc outlined at its own edge (a round button): the ring, at least
  // half opaque and as wide as the rim, hides the disc's edge, so the
  // disc's rim is not sent.
  if (lastDisc_ && lastDisc_->end == mesh_.indexCount() && std::fabs(lastDisc_->center.x - c.x) < 0.01f &&
      std::fabs(lastDisc_->center.y - c.y) < 0.01f && std::fabs(lastDisc_->radius - r) < 0.01f && color.a >= 128 &&
      t >= feather()) {
    mesh_.dropLastRim();
  }
  lastDisc_.reset();
  circlePoints(c, r, segs, scratch_);
  circlePoints(c, r - t, segs, scratch2_);
  mesh_.ring(scratch_, scratch2_, color, feather());
}

// --- text ---

engine::Vec2 SdlRenderer::measureText(std::string_view text, float size) { return fonts_->measure(text, size); }

SdlRenderer::CachedText* SdlRenderer::textLine(std::string_view line, int pixelSize) {
  // The key is the line, a separator and the pixel size. Without the separator "A1" at size 2 and
  // "A" at size 12 would both be "A12". Colour is left out, because drawText() tints the texture.
  std::string key(line);
  key += '\x1f';
  key += std::to_string(pixelSize);
  auto it = text_.find(key);
  if (it == text_.end()) {
    SDL_Surface* s = fonts_->renderLine(line, pixelSize);
    if (!s) return nullptr;
    CachedText entry;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
    entry.w = s->w;
    entry.h = s->h;
    SDL_FreeSurface(s);
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    it = text_.emplace(std::move(key), entry).first;
  }
  // Stamped on every use, not just when made; evictText() measures age from here.
  it->second.lastUsed = frames_;
  return &it->second;
}

void SdlRenderer::drawText(std::string_view text, const Rect& box, const engine::TextStyle& style) {
  // The view may point at a string that is gone by the replay, so the closure carries its own
  // copy.
  if (record([=, this, copy = std::string(text)] { drawText(copy, box, style); })) return;
  if (text.empty() || style.color.a == 0 || style.size <= 0) return;
  // Text does not go through the mesh: shapes still waiting there have to be drawn first, or they
  // would cover it.
  flush();
  const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * tf_.scale)));
  const float lineH = fonts_->lineHeight(style.size);
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  const float blockH = lineH * static_cast<float>(lines);
  float y = box.y;
  // The lines are placed as one block. Two lines of height 24 in a box 100 high start 26 below its
  // top.
  if (style.valign == engine::TextVAlign::Middle) y = box.y + (box.h - blockH) * 0.5f;
  if (style.valign == engine::TextVAlign::Bottom) y = box.y + box.h - blockH;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // An empty line draws nothing but still moves y down, so blank lines keep their space. A line
    // that could not be rasterised is skipped the same way.
    if (CachedText* t = line.empty() ? nullptr : textLine(line, pixelSize)) {
      // The texture is measured in pixels, the box in canvas units; dividing by the scale makes
      // the alignment work in one unit.
      const float w = static_cast<float>(t->w) / tf_.scale;
      float x = box.x;
      if (style.align == engine::TextAlign::Center) x = box.x + (box.w - w) * 0.5f;
      if (style.align == engine::TextAlign::Right) x = box.x + box.w - w;
      const Vec2 at = px(Vec2{x, y});
      // Whole pixels keep glyphs crisp.
      const SDL_FRect dest{std::round(at.x), std::round(at.y + (lineH * tf_.scale - static_cast<float>(t->h)) * 0.5f),
                           static_cast<float>(t->w), static_cast<float>(t->h)};
      // Set for each draw, because labels of different colours share one texture.
      SDL_SetTextureColorMod(t->texture, style.color.r, style.color.g, style.color.b);
      SDL_SetTextureAlphaMod(t->texture, style.color.a);
      SDL_RenderCopyF(renderer_, t->texture, nullptr, &dest);
      ++stats_.texts;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
    y += lineH;
  }
}

// --- textures ---

void SdlRenderer::setTextureProvider(engine::TextureProvider* provider) {
  provider_ = provider;
  for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
  textures_.clear();
  // Names the old provider did not know get a new chance, and a new warning if they are still
  // unknown. Painted pictures stay, as they do not come from a provider.
  missing_.clear();
}

std::optional<engine::Vec2> SdlRenderer::textureSize(std::string_view name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.size;
  return provider_ ? provider_->textureSize(name) : std::nullopt;
}

// A window at half size still paints at 1, one at 1.5 paints at 1.5 and one at 3 stops at 2. Off
// screen it is 1 whatever the surface's size.
float SdlRenderer::paintScale() const { return std::clamp(window_ ? letterbox_.scale : 1.0f, 1.0f, kMaxPaintScale); }

// Runs paint with this renderer turned towards a new texture, then puts target, transform and
// clips back, so it can be called in the middle of a frame. The size is in canvas units, and paint
// draws from 0, 0. The caller owns the result; nullptr means no texture could be made and paint
// did not run.
SDL_Texture* SdlRenderer::paintTarget(Vec2 size, float scale, const std::function<void()>& paint) {
  // The waiting shapes belong to the old target and must reach it before the switch.
  flush();
  const int w = std::max(1, static_cast<int>(std::ceil(size.x * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(size.y * scale)));
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!tex) {
    engine::Log::error(sdlError("Renderer: texture target"));
    return nullptr;
  }
  ++texturesPainted_;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  const Transform savedTf = tf_;
  // Clips are in the frame's coordinates and would cut the picture in the wrong place.
  std::vector<Rect> savedClips = std::move(clips_);
  clips_.clear();
  SDL_SetRenderTarget(renderer_, tex);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  tf_ = {scale, {0.0f, 0.0f}};
  paint();
  // What paint left in the mesh has to land in the texture, so this comes before the target is
  // restored.
  flush();
  tf_ = savedTf;
  clips_ = std::move(savedClips);
  SDL_SetRenderTarget(renderer_, previous);
  // Comes last: it converts the clip with the restored transform and sets it on the restored
  // target.
  applyClip();
  return tex;
}

SdlRenderer::CachedTexture* SdlRenderer::texture(std::string_view name) {
  if (auto it = textures_.find(name); it != textures_.end()) return &it->second;
  const std::optional<Vec2> size = provider_ ? provider_->textureSize(name) : std::nullopt;
  if (!size || size->x <= 0 || size->y <= 0) {
    // The insert succeeds only the first time, so an unknown name drawn every frame is logged
    // once.
    if (missing_.insert(std::string(name)).second) {
      engine::Log::warning("Renderer: no texture named \"" + std::string(name) + "\"");
    }
    return nullptr;
  }
  SDL_Texture* tex = paintTarget(*size, paintScale(), [&] { provider_->paint(name, *this); });
  if (!tex) return nullptr;
  auto it = textures_.emplace(std::string(name), CachedTexture{tex, *size}).first;
  return &it->second;
}

// Keeps one painting for each key and runs paint only when there is none for this size and scale.
// A changed picture therefore needs another key, or the old one keeps showing.
void SdlRenderer::drawPainted(std::string_view key, Vec2 size, const Painter& paint, const std::array<Vec2, 4>& corners,
                              bool opaque) {
  // Off screen the painter runs at the replay, after the caller has returned, so whatever it
  // refers to must still exist then.
  if (record([=, this, copy = std::string(key)] { drawPainted(copy, size, paint, corners, opaque); })) return;
  if (size.x <= 0 || size.y <= 0) return;
  auto it = pictures_.find(key);
  const float scale = paintScale();
  if (it != pictures_.end() &&
      (it->second.scale != scale || it->second.size.x != size.x || it->second.size.y != size.y)) {
    SDL_DestroyTexture(it->second.texture);
    pictures_.erase(it);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    SDL_Texture* tex = paintTarget(size, scale, [&] { paint(*this); });
    if (!tex) return;
    it = pictures_.emplace(std::string(key), CachedPicture{tex, size, scale, 0}).first;
  }
  it->second.lastUsed = frames_;
  flush();
  SDL_Texture* tex = it->second.texture;
  // Painted over transparent black, the texture holds colours already
  // multiplied by their alpha: blended as such, soft edges keep their colour.
  SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : premultiplied_ ? kPremultiplied : SDL_BLENDMODE_BLEND);
  // Filtering a scaled picture costs a software rasteriser twice the plain
  // copy: only Fantastic pays for it (flat-coloured scenery shows little
  // difference).
  SDL_SetTextureScaleMode(tex, quality_ == Quality::Fantastic ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // Sets the order of the corners: top left, top right, bottom right, bottom left. The picture
  // follows them into any slanted or mirrored quad.
  const SDL_FPoint uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  SDL_Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = px(corners[static_cast<std::size_t>(i)]);
    quad[i] = SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{255, 255, 255, 255}, uv[i]};
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, quad, 4, indices, 6);
  ++stats_.textures;
  stats_.texturePixels += shownPixels(quad, px(Rect{0, 0, kCanvasW, kCanvasH}));
}

void SdlRenderer::evictPictures() {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    // Pictures share the text's age limit, with no cap on their number. At 60 frames a second one
    // goes after about a second and a half unused.
    if (frames_ - it->second.lastUsed > kTextKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::drawTexture(std::string_view name, const Rect& dest, Color tint, const std::optional<Rect>& uv) {
  // Asks for the name before recording, so it cannot start with record() as the other calls do;
  // the result of record() is known to be true here.
  if (!window_ && !replaying_) {
    // Recorded frames still warn about an unknown name at once.
    if (!textureSize(name)) {
      if (missing_.insert(std::string(name)).second) {
        engine::Log::warning("Renderer: no texture named \"" + std::string(name) + "\"");
      }
      return;
    }
    record([=, this, copy = std::string(name)] { drawTexture(copy, dest, tint, uv); });
    return;
  }
  if (dest.empty() || tint.a == 0) return;
  CachedTexture* t = texture(name);
  if (!t) return;
  flush();
  int w = 0;
  int h = 0;
  SDL_QueryTexture(t->texture, nullptr, nullptr, &w, &h);
  SDL_Rect src{0, 0, w, h};
  if (uv) {
    // The uv rectangle is in fractions of the texture. For one 256 pixels wide, x 0.25 and w 0.5
    // give a source from 64, 128 wide. At least one pixel is kept, so a thin slice still draws.
    src = {static_cast<int>(uv->x * static_cast<float>(w)), static_cast<int>(uv->y * static_cast<float>(h)),
           std::max(1, static_cast<int>(uv->w * static_cast<float>(w))),
           std::max(1, static_cast<int>(uv->h * static_cast<float>(h)))};
  }
  const Rect p = px(dest);
  const SDL_FRect d{p.x, p.y, p.w, p.h};
  SDL_SetTextureScaleMode(t->texture, quality_ == Quality::Fastest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(t->texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t->texture, tint.a);
  SDL_RenderCopyF(renderer_, t->texture, &src, &d);
  ++stats_.textures;
  stats_.texturePixels += static_cast<std::size_t>(p.w * p.h);
}

// --- clips ---

void SdlRenderer::pushClip(const Rect& rect) {
  if (record([=, this] { pushClip(rect); })) return;
  // Shapes drawn before this call must not be cut by the new clip.
  flush();
  // Stored already intersected with the clip around it, so a nested clip can only narrow, and
  // popClip() needs no recomputing.
  clips_.push_back(clips_.empty() ? rect : clips_.back().intersect(rect));
  applyClip();
}

void SdlRenderer::popClip() {
  if (record([this] { popClip(); })) return;
  flush();
  // A pop without a push is ignored.
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect p = px(clips_.back());
  // Rounded outwards, so pixels the clip only partly covers are still drawn: 10.4 to 20.2 becomes
  // 10 to 21.
  const int x0 = static_cast<int>(std::floor(p.x));
  const int y0 = static_cast<int>(std::floor(p.y));
  const int x1 = static_cast<int>(std::ceil(p.x + p.w));
  const int y1 = static_cast<int>(std::ceil(p.y + p.h));
  // An empty clip must still clip everything (SDL reads 0x0 as "none").
  const SDL_Rect r{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
  if (r.w == 0 || r.h == 0) {
    // One pixel outside the target: a valid clip that lets nothing through.
    const SDL_Rect off{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &off);
    return;
  }
  SDL_RenderSetClipRect(renderer_, &r);
}

// --- window ---

void SdlRenderer::toggleFullscreen() {
  if (!window_) return;
  fullscreen_ = !fullscreen_;
  // The desktop kind keeps the screen's resolution; the next beginFrame() fits the canvas to the
  // new size.
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlRenderer::setWindowMode(bool fullscreen, int width, int height) {
  if (!window_) return;
  fullscreen_ = fullscreen;
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullscreen) {
    // Size and place apply to a normal window, so they are set after fullscreen has been left.
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  int w = 0;
  int h = 0;
  // Asked back for the log, as the system may grant another size than requested.
  SDL_GetWindowSize(window_, &w, &h);
  engine::Log::info(std::string("Window: ") + (fullscreen ? "fullscreen " : "") + std::to_string(w) + "x" +
                    std::to_string(h));
}

engine::Vec2 SdlRenderer::windowToCanvas(float x, float y) const {
  // Off screen there is no window to convert from, so positions are taken as canvas positions.
  if (!window_) return {x, y};
  int winW = 1;
  int winH = 1;
  int outW = 1;
  int outH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  // On a high-density screen the window counts fewer units than the renderer has pixels. With
  // 800x450 units over 1600x900 pixels, 400, 225 becomes pixel 800, 450, and at a scale of 1.25
  // canvas point 640, 360.
  const float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
  const float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1.0f;
  // Fitted afresh rather than read from letterbox_, which may be from before a resize.
  const engine::Letterbox box = engine::Letterbox::fit(static_cast<float>(outW), static_cast<float>(outH));
  return box.toCanvas({x * sx, y * sy});
}

// --- screenshots ---

SDL_Surface* SdlRenderer::captureFrame() {
  // Draws the recorded frame when off screen; in a window it does nothing. The caller frees the
  // returned surface.
  replayLastFrame();
  flush();
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  int w = surface_ ? surface_->w : kCanvasW;
  int h = surface_ ? surface_->h : kCanvasH;
  if (window_) {
    // Only kept frames leave a canvas texture that can be read after the present.
    if (!canvas_ || !keepFrames_) {
      engine::Log::error("Renderer: window frames are not kept; nothing to capture");
      return nullptr;
    }
    SDL_SetRenderTarget(renderer_, canvas_);
    w = canvasW_;
    h = canvasH_;
  }
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!frame) return nullptr;
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch) != 0) {
    engine::Log::error(sdlError("Renderer: reading the frame failed"));
    SDL_FreeSurface(frame);
    SDL_SetRenderTarget(renderer_, previous);
    return nullptr;
  }
  SDL_SetRenderTarget(renderer_, previous);
  applyClip();
  // Off-screen frames keep the surface's size; window frames are brought to 1280x720, so captures
  // do not depend on the window.
  if (!window_ || (w == kCanvasW && h == kCanvasH)) return frame;
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (scaled) {
    // Plain copying: blending would mix the frame with the empty surface by its alpha.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(frame, nullptr, scaled, nullptr);
  }
  SDL_FreeSurface(frame);
  return scaled;
}

bool SdlRenderer::saveScreenshot(const std::filesystem::path& file) {
  SDL_Surface* frame = captureFrame();
  if (!frame) {
    engine::Log::error("Screenshot: no frame to save");
    return false;
  }
  // Opaque: the canvas has no meaningful alpha.
  SDL_Surface* opaque = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB888, 0);
  // The conversion made a separate surface, so the frame is freed whether it worked or not.
  SDL_FreeSurface(frame);
  if (!opaque) return false;
  const bool ok = IMG_SavePNG(opaque, file.string().c_str()) == 0;
  SDL_FreeSurface(opaque);
  if (ok) {
    engine::Log::info("Screenshot saved to " + file.string());
  } else {
    engine::Log::error("Screenshot: cannot write " + file.string() + ": " + IMG_GetError());
  }
  return ok;
}

}  // namespace frontend
