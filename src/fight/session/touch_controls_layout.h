#pragma once
// TouchControlsLayout: where the touch controls sit on a screen of a given
// size. The canvas is letter-boxed into the screen; the controls are placed
// against the screen's own edges, in canvas units, so on a phone wider than
// 16:9 they stand in the side areas beside the stage (only their inner rims
// reach over its outermost strip) and on a 4:3 tablet they sit low, in the
// bar under the stage. The stick is at the lower left, under the left
// thumb; the five buttons are a cluster at the lower right, under the
// right thumb. Every button is at least kThumbMillimetres across when the
// screen's density is known, and never less than kThumbShareOfHeight of
// the screen's height.

#include <array>

#include "engine/geometry.h"

namespace fight {

struct TouchControlsLayout {
  static constexpr float kThumbMillimetres = 9.0f;
  static constexpr float kThumbShareOfHeight = 0.13f;

  struct Disc {
    engine::Vec2 centre;  // canvas units
    float radius = 0;
    engine::Rect box() const { return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}; }
  };

  // The whole screen in canvas units (the canvas is 0..1280 x 0..720).
  engine::Rect screen;
  // Canvas units per screen pixel.
  float unitsPerPixel = 1;
  Disc stick;
  // Light punch, heavy punch, light kick, heavy kick, special.
  std::array<Disc, 5> buttons;

  // `pixelsPerMillimetre` 0: the density is unknown.
  static TouchControlsLayout compute(int screenWidth, int screenHeight, float pixelsPerMillimetre = 0);
};

}  // namespace fight
