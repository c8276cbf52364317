/*
 * Opens one typeface at whole pixel sizes on demand and keeps each opened size until the cache is
 * destroyed. Measuring, line heights and rasterising all go through font(), so they share the
 * stored fonts and one failure flag. Once an open fails, sizes already stored still work, but no
 * new size is tried.
 */
#include "frontend/font_cache.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"

namespace frontend {

FontCache::FontCache(std::filesystem::path fontFile) : file_(std::move(fontFile)) {}

FontCache::~FontCache() {
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

bool FontCache::ok() { return font(24) != nullptr; }

TTF_Font* FontCache::font(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 400);
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  if (failed_) return nullptr;
  TTF_Font* f = TTF_OpenFont(file_.string().c_str(), pixelSize);
  if (!f) {
    failed_ = true;
    engine::Log::error("FontCache: cannot open " + file_.string() + ": " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_.emplace(pixelSize, f);
  return f;
}

float FontCache::lineHeight(float size) {
  TTF_Font* f = font(static_cast<int>(std::lround(size)));
  // With no font the requested size stands in for the line height, whereas measure() reports zero.
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : size;
}

engine::Vec2 FontCache::measure(std::string_view text, float size) {
  if (text.empty()) return {0.0f, 0.0f};
  TTF_Font* f = font(static_cast<int>(std::lround(size)));
  if (!f) return {0.0f, 0.0f};
  int widest = 0;
  int lines = 0;
  std::size_t start = 0;
  // An empty line adds height but no width, so "a\n" counts as two lines.
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    int w = 0;
    int h = 0;
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    ++lines;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {static_cast<float>(widest), static_cast<float>(lines * TTF_FontLineSkip(f))};
}

SDL_Surface* FontCache::renderLine(std::string_view line, int pixelSize) {
  if (line.empty()) return nullptr;
  TTF_Font* f = font(pixelSize);
  if (!f) return nullptr;
  const std::string text(line);
  // SDL_ttf allocates a new surface here, which the caller must release with SDL_FreeSurface.
  return TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace frontend
