#pragma once
// FrameProbe: loose checks of a captured frame: its size, how many colours
// it has, and how much of a region differs from the frame's most common
// colour (the background), so a test can say "this part shows something".

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>

#include "engine/color.h"
#include "engine/geometry.h"

namespace frontend::testing {

class FrameProbe {
 public:
  explicit FrameProbe(SDL_Surface* frame);  // takes ownership
  ~FrameProbe();
  FrameProbe(const FrameProbe&) = delete;
  FrameProbe& operator=(const FrameProbe&) = delete;

  bool valid() const { return frame_ != nullptr; }
  int width() const { return frame_ ? frame_->w : 0; }
  int height() const { return frame_ ? frame_->h : 0; }
  engine::Color at(int x, int y) const;
  // Distinct colours among a grid of samples.
  std::size_t distinctColours() const;
  // The most common sampled colour.
  engine::Color background() const;
  // Fraction of the region's pixels farther than `tolerance` (any channel)
  // from `reference`.
  float differing(const engine::Rect& region, engine::Color reference, int tolerance = 24) const;
  float busy(const engine::Rect& region) const { return differing(region, background()); }
  // Whether some pixel of the region is within `tolerance` of `colour`.
  bool contains(const engine::Rect& region, engine::Color colour, int tolerance) const;
  // Pixels half covered at the edge of a white disc of radius 200 drawn at
  // the frame's centre (640, 360) on black: red neither 0-10 nor 245-255,
  // along a row and a column through its top edge. 0 for a hard edge.
  std::size_t shadesAtDiscEdge() const;

 private:
  SDL_Surface* frame_;
};

}  // namespace frontend::testing
