#pragma once
// NullRenderer: the headless Renderer. It draws nothing but records every
// call (kind, rectangle, colour, text or texture name, clip in force), so
// tests can check what a frame would have shown. Text is measured by a
// function the caller may set (the front-end plugs in its real font
// metrics); the default gives a fixed advance per character. Without a
// texture provider every texture name counts as known. In Discard mode it
// records nothing and says it draws nothing, so the App skips drawing (the
// headless simulation's renderer). In Forget mode the drawing pass runs as
// usual (whatever it lays out or animates happens) but nothing is kept: the
// headless game's renderer, whose frames nobody reads; painters that only
// paint may ask forgets() and skip their work.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/renderer.h"

namespace engine {

enum class DrawKind {
  FillRect,
  StrokeRect,
  FillRoundedRect,
  StrokeRoundedRect,
  FillTriangle,
  Line,
  FillCircle,
  StrokeCircle,
  Text,
  Texture,
};

// One recorded drawing call of the current (or last) frame.
struct DrawCall {
  DrawKind kind;
  Rect rect;                 // the rectangle, box or destination; bounds of lines, triangles, circles
  Color color;               // fill/line/text colour, or the tint of a texture
  std::string text;          // the text, or the texture name
  std::optional<Rect> clip;  // the clip in force (nullopt: whole canvas)
};

class NullRenderer : public Renderer {
 public:
  using TextMeasure = std::function<Vec2(std::string_view text, float size)>;

  // Width per character (in font-size units) of the default measure.
  static constexpr float kDefaultAdvance = 0.5f;

  enum class Mode { Record, Discard, Forget };
  explicit NullRenderer(Mode mode = Mode::Record) : mode_(mode) {}

  bool drawsNothing() const override { return mode_ == Mode::Discard; }
  // Calls are made but none is kept (Discard and Forget).
  bool forgets() const { return mode_ != Mode::Record; }

  void beginFrame(Color clear) override;
  void endFrame() override;
  void fillRect(const Rect& rect, Color color) override;
  void strokeRect(const Rect& rect, Color color, float thickness) override;
  void fillRoundedRect(const Rect& rect, float radius, Color color) override;
  void strokeRoundedRect(const Rect& rect, float radius, Color color, float thickness) override;
  void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) override;
  void drawLine(Vec2 from, Vec2 to, Color color, float thickness) override;
  void fillCircle(Vec2 center, float radius, Color color) override;
  void strokeCircle(Vec2 center, float radius, Color color, float thickness) override;
  void drawText(std::string_view text, const Rect& box, const TextStyle& style) override;
  Vec2 measureText(std::string_view text, float size) override;
  using Renderer::drawTexture;
  void drawTexture(std::string_view name, const Rect& dest, Color tint, const std::optional<Rect>& sourceUv) override;
  std::optional<Vec2> textureSize(std::string_view name) override;
  void setTextureProvider(TextureProvider* provider) override { provider_ = provider; }
  void pushClip(const Rect& rect) override;
  void popClip() override;

  // Replaces the text measure (nullptr restores the default).
  void setTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }

  // Calls since the last beginFrame (all calls when no frame was begun).
  const std::vector<DrawCall>& calls() const { return calls_; }
  std::size_t count(DrawKind kind) const;
  // Recorded text calls whose text is exactly `text`.
  std::vector<DrawCall> textCalls(std::string_view text) const;
  std::size_t framesBegun() const { return framesBegun_; }
  std::size_t framesEnded() const { return framesEnded_; }
  Color lastClearColor() const { return clear_; }
  std::size_t clipDepth() const { return clips_.size(); }
  void clearCalls() { calls_.clear(); }

 private:
  void record(DrawKind kind, const Rect& rect, Color color, std::string text = {});

  Mode mode_;
  std::vector<DrawCall> calls_;
  std::vector<Rect> clips_;  // effective (intersected) clips
  std::set<std::string, std::less<>> warnedTextures_;
  TextureProvider* provider_ = nullptr;
  TextMeasure measure_;
  Color clear_ = colors::kBlack;
  std::size_t framesBegun_ = 0;
  std::size_t framesEnded_ = 0;
};

}  // namespace engine
