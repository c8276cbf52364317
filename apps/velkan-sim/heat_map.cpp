/*
 * Paints a square win-rate table into an image in memory and saves it as a PNG. The image size
 * follows from the number of heroes, and positions are worked out from the same few pixel sizes.
 * Painting runs from back to front, since a later fill covers what lies under it: the background
 * first, then in each cell the frame, the colour and the percentage.
 */
#include "heat_map.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "frontend/font_cache.h"

namespace velkan_sim {

namespace {

constexpr int kCell = 64;
constexpr int kLabelWidth = 120;
constexpr int kTitleHeight = 40;
constexpr int kTextSize = 16;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Red below one half, white at one half, blue above.
SDL_Color rateColor(double rate) {
  const double t = std::clamp(rate, 0.0, 1.0);
  // Adding 0.5 rounds to the nearest value, because the cast cuts off the fraction. A rate of 0.25
  // gives k = 0.5 and the colour 228, 148, 148; 0.75 gives 148, 173, 228.
  const auto mix = [](double from, double to, double k) { return static_cast<Uint8>(from + (to - from) * k + 0.5); };
  if (t < 0.5) {
    const double k = t / 0.5;
    return {mix(200, 255, k), mix(40, 255, k), mix(40, 255, k), 255};
  }
  const double k = (t - 0.5) / 0.5;
  return {mix(255, 40, k), mix(255, 90, k), mix(255, 200, k), 255};
}

void fill(SDL_Surface* target, int x, int y, int w, int h, SDL_Color c) {
  const SDL_Rect r{x, y, w, h};
  SDL_FillRect(target, &r, SDL_MapRGB(target->format, c.r, c.g, c.b));
}

// Draws `text` centred in the box, in dark grey.
void text(frontend::FontCache& fonts, SDL_Surface* target, const std::string& line, int x, int y, int w, int h) {
  Surface glyphs(fonts.renderLine(line, kTextSize));
  if (!glyphs) return;
  // Multiplies each colour channel by 30/255, so white glyphs come out dark grey.
  SDL_SetSurfaceColorMod(glyphs.get(), 30, 30, 30);
  SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
  // Text wider than its box sticks out equally on both sides: 80 pixels in a box of 64 start 8
  // pixels to its left.
  SDL_Rect to{x + (w - glyphs->w) / 2, y + (h - glyphs->h) / 2, glyphs->w, glyphs->h};
  SDL_BlitSurface(glyphs.get(), nullptr, target, &to);
}

}  // namespace

bool HeatMap::write(const std::filesystem::path& file, const std::vector<std::string>& heroes,
                    const std::vector<std::vector<double>>& winRates, const std::string& title, std::string& error) {
  frontend::FontCache fonts;
  if (!fonts.ok()) {
    error = "the font " + std::string(frontend::FontCache::kDefaultFontFile) + " cannot be opened";
    return false;
  }
  const int n = static_cast<int>(heroes.size());
  // Three heroes give 120 + 192 + 8 = 320 pixels across and 40 + 32 + 192 + 8 = 272 down.
  const int width = kLabelWidth + n * kCell + 8;
  const int height = kTitleHeight + kCell / 2 + n * kCell + 8;
  Surface image(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  if (!image) {
    error = std::string("cannot make the image: ") + SDL_GetError();
    return false;
  }
  fill(image.get(), 0, 0, width, height, {245, 245, 245, 255});
  text(fonts, image.get(), title, 0, 0, width, kTitleHeight);
  const int top = kTitleHeight + kCell / 2;
  for (int i = 0; i < n; ++i) {
    text(fonts, image.get(), heroes[static_cast<std::size_t>(i)], kLabelWidth + i * kCell, kTitleHeight, kCell,
         kCell / 2);
    text(fonts, image.get(), heroes[static_cast<std::size_t>(i)], 0, top + i * kCell, kLabelWidth, kCell);
    for (int j = 0; j < n; ++j) {
      // A table with too few rows or columns is drawn with 0 in the gaps instead of being read
      // past its end.
      const double rate = static_cast<std::size_t>(i) < winRates.size() &&
                                  static_cast<std::size_t>(j) < winRates[static_cast<std::size_t>(i)].size()
                              ? winRates[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]
                              : 0.0;
      const int x = kLabelWidth + j * kCell, y = top + i * kCell;
      fill(image.get(), x, y, kCell, kCell, {180, 180, 180, 255});
      // Leaves one pixel of the grey on each side as the cell's frame.
      fill(image.get(), x + 1, y + 1, kCell - 2, kCell - 2, rateColor(rate));
      char label[16];
      std::snprintf(label, sizeof label, "%.0f%%", rate * 100.0);
      text(fonts, image.get(), label, x, y, kCell, kCell);
    }
  }
  if (IMG_SavePNG(image.get(), file.string().c_str()) != 0) {
    error = "cannot write " + file.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace velkan_sim
