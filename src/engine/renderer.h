#pragma once
// Renderer: the drawing interface every component draws through. All
// coordinates are in the 1280x720 reference canvas (y grows downwards); the
// backend scales and letter-boxes the canvas into its window or surface.
// Pictures are named textures that a TextureProvider paints on first use, so
// the game needs no image files. The headless backend is NullRenderer.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/geometry.h"

namespace engine {

class Renderer;

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// How drawText lays a text into its box.
struct TextStyle {
  float size = 24.0f;  // font size in canvas pixels
  Color color = colors::kWhite;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
};

// Paints named textures procedurally (portraits, stage screenshots, icons).
// The backend asks for a texture's size once, then lets paint() draw it with
// ordinary renderer calls into a target of that size whose origin is (0, 0).
class TextureProvider {
 public:
  virtual ~TextureProvider() = default;
  // Pixel size of the named texture, or nullopt when there is no such texture.
  virtual std::optional<Vec2> textureSize(std::string_view name) = 0;
  // Draws the texture's content into `target`, in a box of textureSize(name).
  virtual void paint(std::string_view name, Renderer& target) = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // True for a renderer whose output nobody sees or records: the App then
  // skips the draw walk altogether.
  virtual bool drawsNothing() const { return false; }

  // Starts a frame and clears the canvas (and the bars around it) to `clear`.
  virtual void beginFrame(Color clear) = 0;
  // Presents the frame (window) or keeps it as the last frame (off-screen).
  virtual void endFrame() = 0;

  // Solid axis-aligned rectangle.
  virtual void fillRect(const Rect& rect, Color color) = 0;
  // Rectangle outline `thickness` pixels wide, drawn inside the rectangle.
  virtual void strokeRect(const Rect& rect, Color color, float thickness) = 0;
  // Solid rectangle with corners rounded to `radius` (clamped to half the
  // shorter side; 0 is a plain rectangle).
  virtual void fillRoundedRect(const Rect& rect, float radius, Color color) = 0;
  // Outline of a rounded rectangle, drawn inside it.
  virtual void strokeRoundedRect(const Rect& rect, float radius, Color color, float thickness) = 0;
  // Solid triangle (either winding).
  virtual void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) = 0;
  // Line segment `thickness` pixels wide.
  virtual void drawLine(Vec2 from, Vec2 to, Color color, float thickness) = 0;
  // Solid disc.
  virtual void fillCircle(Vec2 center, float radius, Color color) = 0;
  // Circle outline, drawn inside the radius.
  virtual void strokeCircle(Vec2 center, float radius, Color color, float thickness) = 0;

  // Draws UTF-8 text (lines split at '\n') aligned inside `box`. Text that
  // does not fit overflows the box; it is not cut.
  virtual void drawText(std::string_view text, const Rect& box, const TextStyle& style) = 0;
  // Width and height the text takes at a font size (all lines).
  virtual Vec2 measureText(std::string_view text, float size) = 0;

  // Draws the named texture stretched over `dest`, multiplied by `tint`.
  // `sourceUv` picks part of the texture in 0..1 texture coordinates (the
  // whole texture when absent). An unknown name draws nothing and logs one
  // warning per name.
  virtual void drawTexture(std::string_view name, const Rect& dest, Color tint,
                           const std::optional<Rect>& sourceUv) = 0;
  void drawTexture(std::string_view name, const Rect& dest, Color tint = colors::kWhite) {
    drawTexture(name, dest, tint, std::nullopt);
  }
  // Size of a named texture (nullopt when the provider does not know it).
  virtual std::optional<Vec2> textureSize(std::string_view name) = 0;
  // Source of named textures; nullptr removes it. Not owned.
  virtual void setTextureProvider(TextureProvider* provider) = 0;

  // Restricts drawing to `rect` intersected with the current clip until the
  // matching popClip. Pushes nest.
  virtual void pushClip(const Rect& rect) = 0;
  virtual void popClip() = 0;
};

}  // namespace engine
