/*
 * Converts a captured frame to one known pixel format and answers questions about it from sampled
 * pixels. The sampling methods read through at() and step over several pixels at a time, so a
 * detail thinner than their grid can be missed. Each works from the current pixels and caches
 * nothing.
 */
#include "frame_probe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace frontend::testing {

FrameProbe::FrameProbe(SDL_Surface* frame)
    : frame_(frame ? SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr) {
  if (frame) SDL_FreeSurface(frame);
}

FrameProbe::~FrameProbe() {
  if (frame_) SDL_FreeSurface(frame_);
}

engine::Color FrameProbe::at(int x, int y) const {
  // Rows are `pitch` bytes apart, which can be more than 4 * width. There is no bounds check: the
  // probe must be valid and x, y inside the frame.
  const auto* row = static_cast<const std::uint8_t*>(frame_->pixels) + y * frame_->pitch;
  std::uint32_t p = 0;
  std::memcpy(&p, row + x * 4, 4);
  return engine::Color{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                       static_cast<std::uint8_t>(p), 255};
}

std::size_t FrameProbe::distinctColours() const {
  std::set<std::uint32_t> seen;
  for (int y = 0; y < height(); y += 4) {
    for (int x = 0; x < width(); x += 4) {
      const engine::Color c = at(x, y);
      seen.insert((static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b);
    }
  }
  return seen.size();
}

engine::Color FrameProbe::background() const {
  std::map<std::uint32_t, int> counts;
  for (int y = 0; y < height(); y += 6) {
    for (int x = 0; x < width(); x += 6) {
      const engine::Color c = at(x, y);
      ++counts[(static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b];
    }
  }
  auto best = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
  // On a tie the lowest packed colour wins, as the map is sorted and max_element keeps the first
  // maximum. No samples give black.
  const std::uint32_t v = best == counts.end() ? 0 : best->first;
  return engine::Color{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v), 255};
}

float FrameProbe::differing(const engine::Rect& region, engine::Color ref, int tolerance) const {
  const int x0 = std::clamp(static_cast<int>(region.x), 0, width());
  const int y0 = std::clamp(static_cast<int>(region.y), 0, height());
  const int x1 = std::clamp(static_cast<int>(region.x + region.w), 0, width());
  const int y1 = std::clamp(static_cast<int>(region.y + region.h), 0, height());
  int total = 0;
  int differ = 0;
  for (int y = y0; y < y1; y += 2) {
    for (int x = x0; x < x1; x += 2) {
      const engine::Color c = at(x, y);
      ++total;
      if (std::abs(c.r - ref.r) > tolerance || std::abs(c.g - ref.g) > tolerance || std::abs(c.b - ref.b) > tolerance)
        ++differ;
    }
  }
  // Every second pixel is sampled each way, so a 10 by 10 region gives 25 samples. A region wholly
  // outside the frame is clamped to nothing and counts as 0.
  return total == 0 ? 0.0f : static_cast<float>(differ) / static_cast<float>(total);
}

bool FrameProbe::contains(const engine::Rect& region, engine::Color colour, int tolerance) const {
  // In a 100 by 100 region one matching sample of 2500 gives 0.9996, which is under the limit.
  return differing(region, colour, tolerance) < 0.9999f;
}

std::size_t FrameProbe::shadesAtDiscEdge() const {
  std::size_t partial = 0;
  auto count = [&](int x, int y) {
    const int v = at(x, y).r;
    if (v > 10 && v < 245) ++partial;
  };
  for (int x = 420; x < 460; ++x) count(x, 360 - 150);
  // The disc's top lies at 360 - 200 = 160, inside this span of 150 to 169.
  for (int y = 150; y < 170; ++y) count(640, y);
  return partial;
}

}  // namespace frontend::testing
