#pragma once
// SdlRenderer: engine::Renderer on SDL2. In a window it draws the 1280x720
// reference canvas into a texture as large as the canvas shows at the
// window's size, then letter-boxes that into the window (black bars) and
// presents with vsync; the window is resizable and can go fullscreen. Off
// screen it draws with SDL's software renderer into a 1280x720 surface.
// Off screen, a frame's calls are only recorded; they are rasterised when
// the frame is captured, so a headless run pays for drawing once.
// Shapes go out in batches of coloured triangles with feathered edges,
// text through SDL2_ttf (DejaVu Sans Bold), named textures are painted once
// by the TextureProvider into render targets. The active quality preset
// decides smoothing and gradients. saveScreenshot() writes the last frame
// as a 1280x720 PNG.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "frontend/font_cache.h"
#include "frontend/mesh_builder.h"
#include "frontend/quality.h"
#include "frontend/sdl_system.h"

namespace frontend {

class SdlRenderer : public engine::Renderer {
 public:
  // Paints on top of everything at the end of a frame (the ad overlay).
  using OverlayPainter = std::function<void(engine::Renderer&)>;

  // A resizable window with vsync, or nullptr (logged) when SDL cannot
  // open one.
  static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width, int height);
  // An off-screen surface drawn by the software renderer; needs no display.
  // At another shape than 16:9 the canvas is letter-boxed into it as in a
  // window of that size, and the screenshot is the whole surface.
  static std::unique_ptr<SdlRenderer> createOffscreen(int width = 1280, int height = 720);
  ~SdlRenderer() override;

  void beginFrame(engine::Color clear) override;
  void endFrame() override;
  void fillRect(const engine::Rect& rect, engine::Color color) override;
  void strokeRect(const engine::Rect& rect, engine::Color color, float thickness) override;
  void fillRoundedRect(const engine::Rect& rect, float radius, engine::Color color) override;
  void strokeRoundedRect(const engine::Rect& rect, float radius, engine::Color color, float thickness) override;
  void fillTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color) override;
  void drawLine(engine::Vec2 from, engine::Vec2 to, engine::Color color, float thickness) override;
  void fillCircle(engine::Vec2 center, float radius, engine::Color color) override;
  void strokeCircle(engine::Vec2 center, float radius, engine::Color color, float thickness) override;
  void drawText(std::string_view text, const engine::Rect& box, const engine::TextStyle& style) override;
  engine::Vec2 measureText(std::string_view text, float size) override;
  using Renderer::drawTexture;
  void drawTexture(std::string_view name, const engine::Rect& dest, engine::Color tint,
                   const std::optional<engine::Rect>& sourceUv) override;
  std::optional<engine::Vec2> textureSize(std::string_view name) override;
  void setTextureProvider(engine::TextureProvider* provider) override;
  void pushClip(const engine::Rect& rect) override;
  void popClip() override;

  // --- beyond the interface (the front-end's own painters) ---
  // Rectangle with a vertical gradient.
  void fillGradientRect(const engine::Rect& rect, engine::Color top, engine::Color bottom);
  // Convex polygon in canvas coordinates, optionally with a vertical
  // gradient; `smooth` false leaves its edge unsmoothed (a fill inside an
  // outline of its own, whose edge does not show).
  void fillConvex(const std::vector<engine::Vec2>& points, engine::Color top, engine::Color bottom, bool smooth = true);
  // fillCircle, with its edge unsmoothed when `smooth` is false.
  void fillCircle(engine::Vec2 center, float radius, engine::Color color, bool smooth);
  // The area under a skyline (points from left to right) down to `baseY`,
  // shading from `top` to `bottom`; smoothed along the skyline only.
  void fillSilhouette(const std::vector<engine::Vec2>& tops, float baseY, engine::Color top, engine::Color bottom);

  // A picture that changes rarely (a stage's still layer): painted once by
  // `paint` (in canvas units, origin at its top-left) into a texture of
  // `size` canvas units at the window's scale, kept under `key` while it is
  // drawn (repainted when the size or the window's scale changes, freed
  // after a while unused), and drawn as a quad whose corners (top-left,
  // top-right, bottom-right, bottom-left) go to `corners` in canvas units.
  // Opaque pictures replace what is under them instead of blending.
  using Painter = std::function<void(engine::Renderer&)>;
  void drawPainted(std::string_view key, engine::Vec2 size, const Painter& paint,
                   const std::array<engine::Vec2, 4>& corners, bool opaque);
  // Whether drawing a picture costs less than drawing its shapes again: on
  // a graphics card, not where the pixels are filled by the processor (the
  // software renderer, a software OpenGL), which pays as much to copy a
  // picture as to paint it. Tests may force it.
  bool picturesAreCheap() const { return picturesCheap_; }
  void setPicturesAreCheap(bool cheap) { picturesCheap_ = cheap; }
  // Whether pictures blend as premultiplied colours (the software renderer
  // cannot: half-transparent parts of its pictures show darker).
  bool blendsPremultiplied() const { return premultiplied_; }
  // How many textures have been painted since the renderer opened (named
  // art and pictures alike).
  std::uint64_t texturesPainted() const { return texturesPainted_; }

  // Writes the last frame as a 1280x720 PNG; false (logged) on failure.
  bool saveScreenshot(const std::filesystem::path& file);
  // The last frame's pixels as a 1280x720 ARGB surface (caller frees).
  SDL_Surface* captureFrame();

  bool windowed() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }
  void toggleFullscreen();
  // Fullscreen (on the desktop's resolution) or a centred window of the
  // given size.
  void setWindowMode(bool fullscreen, int width, int height);
  bool fullscreen() const { return fullscreen_; }
  // A position in window coordinates (mouse) as a canvas position.
  engine::Vec2 windowToCanvas(float x, float y) const;
  // Forgets painted textures and cached text (the render targets were lost).
  void dropCaches();
  void setOverlayPainter(OverlayPainter painter) { overlay_ = std::move(painter); }
  FontCache& fonts() { return *fonts_; }
  Quality quality() const { return quality_; }
  void setQualityOverride(std::optional<Quality> quality) { qualityOverride_ = quality; }
  std::uint64_t frames() const { return frames_; }
  bool vsync() const { return vsync_; }
  // Without vsync a window frame is held to about 60 a second unless this
  // is off (benchmarks measure the drawing alone).
  void setFramePacing(bool pacing) { pacing_ = pacing; }
  // Whether a window frame is kept in a canvas texture (so it can be saved
  // after presenting); off, frames draw straight into the window, which is
  // cheaper. On by default; off when no screenshot is wanted.
  void setKeepFrames(bool keep) { keepFrames_ = keep; }

  // What a drawn frame sent to SDL: triangles (in geometry batches), text
  // lines and texture copies (and the pixels they cover). Benchmarks draw the same amount with bare
  // SDL calls as the floor of a frame.
  struct FrameStats {
    std::size_t triangles = 0;
    std::size_t batches = 0;
    std::size_t texts = 0;
    std::size_t textures = 0;
    std::size_t texturePixels = 0;  // target pixels the texture copies cover
  };
  // The last frame drawn (in a window, the last one presented).
  const FrameStats& lastFrameStats() const { return lastStats_; }

 private:
  struct Transform {
    float scale = 1.0f;
    engine::Vec2 offset;
  };
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    std::uint64_t lastUsed = 0;
  };
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    engine::Vec2 size;
  };
  struct CachedPicture {
    SDL_Texture* texture = nullptr;
    engine::Vec2 size;
    float scale = 0.0f;
    std::uint64_t lastUsed = 0;
  };

  SdlRenderer() = default;
  // Off screen: keeps the call for the frame's replay; true when recorded.
  bool record(std::function<void()> call);
  void replayLastFrame();
  bool init(SDL_Window* window, SDL_Surface* surface);
  engine::Vec2 px(engine::Vec2 p) const { return {p.x * tf_.scale + tf_.offset.x, p.y * tf_.scale + tf_.offset.y}; }
  engine::Rect px(const engine::Rect& r) const {
    return {r.x * tf_.scale + tf_.offset.x, r.y * tf_.scale + tf_.offset.y, r.w * tf_.scale, r.h * tf_.scale};
  }
  float feather() const { return quality_ == Quality::Fastest ? 0.0f : 1.0f; }
  void flush() {
    lastDisc_.reset();
    if (mesh_.empty()) return;
    stats_.triangles += mesh_.triangleCount();
    ++stats_.batches;
    mesh_.flush(renderer_);
  }
  void applyClip();
  CachedText* textLine(std::string_view line, int pixelSize);
  CachedTexture* texture(std::string_view name);
  // A blank render target of `size` canvas units at `scale`, with `paint`
  // drawn into it; nullptr (logged) when SDL cannot make one.
  SDL_Texture* paintTarget(engine::Vec2 size, float scale, const std::function<void()>& paint);
  float paintScale() const;
  void evictPictures();
  void evictText();
  void ensureCanvasTarget();
  void pace();

  std::unique_ptr<SdlSystem> system_;
  std::unique_ptr<FontCache> fonts_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // off-screen target
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* canvas_ = nullptr;  // windowed: the canvas at window scale
  int canvasW_ = 0;
  int canvasH_ = 0;
  engine::Letterbox letterbox_;
  Transform tf_;
  std::vector<engine::Rect> clips_;  // effective clips, canvas units
  MeshBuilder mesh_;
  // The last smoothed disc sent to the mesh (target pixels), while it is
  // the mesh's last shape: a ring drawn at its edge covers its rim.
  struct LastDisc {
    engine::Vec2 center;
    float radius = 0.0f;
    std::size_t end = 0;  // the mesh's index count after it
  };
  std::optional<LastDisc> lastDisc_;
  std::vector<engine::Vec2> scratch_;
  std::vector<engine::Vec2> scratch2_;
  engine::TextureProvider* provider_ = nullptr;
  std::map<std::string, CachedText, std::less<>> text_;
  std::map<std::string, CachedTexture, std::less<>> textures_;
  std::set<std::string, std::less<>> missing_;
  std::map<std::string, CachedPicture, std::less<>> pictures_;
  std::uint64_t texturesPainted_ = 0;
  bool premultiplied_ = false;
  bool picturesCheap_ = false;
  OverlayPainter overlay_;
  Quality quality_ = Quality::Fantastic;
  std::optional<Quality> qualityOverride_;
  std::uint64_t frames_ = 0;
  bool vsync_ = false;
  bool fullscreen_ = false;
  bool pacing_ = true;
  bool keepFrames_ = true;
  float textScale_ = 0.0f;  // the scale cached text lines were made at
  std::uint64_t lastPresent_ = 0;
  // Off-screen display lists: the frame being recorded and the last one.
  std::vector<std::function<void()>> recording_;
  std::vector<std::function<void()>> lastFrame_;
  engine::Color recordedClear_ = engine::colors::kBlack;
  engine::Color lastClear_ = engine::colors::kBlack;
  bool replaying_ = false;
  bool replayed_ = false;
  FrameStats stats_;
  FrameStats lastStats_;
};

}  // namespace frontend
