#pragma once
// FontCache: the game's typeface (DejaVu Sans Bold) opened once per pixel
// size, measuring and rasterising UTF-8 text. The same metrics serve the
// window, the off-screen surface and the headless null renderer, so a
// layout measured headless is the layout drawn.

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "frontend/sdl_system.h"

namespace frontend {

class FontCache {
 public:
  // The fonts folder of fonts-dejavu-core.
  static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  explicit FontCache(std::filesystem::path fontFile = kDefaultFontFile);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Whether the font file opened (without it nothing is measured or drawn).
  bool ok();

  // The font at `pixelSize` (rounded, at least 1), or nullptr.
  TTF_Font* font(int pixelSize);
  // Size of `text` (lines split at '\n') at `size` pixels: the widest line
  // and the line height times the line count.
  engine::Vec2 measure(std::string_view text, float size);
  // Height of one line at `size`.
  float lineHeight(float size);
  // One line rasterised in white, ARGB with alpha; nullptr for empty text.
  SDL_Surface* renderLine(std::string_view line, int pixelSize);

 private:
  SdlSystem system_{0};
  std::filesystem::path file_;
  std::map<int, TTF_Font*> fonts_;
  bool failed_ = false;
};

}  // namespace frontend
