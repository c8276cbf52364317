#pragma once
// IconPainter: the small marks of the UI skin, each painted into a square
// box: lit and unlit stars, the padlock, the check mark, the upgrade
// indicator, the coin and gem of the balances and the booster items.

#include "engine/geometry.h"
#include "engine/renderer.h"

namespace frontend {

class IconPainter {
 public:
  static void star(engine::Renderer& r, const engine::Rect& box, bool lit);
  static void lock(engine::Renderer& r, const engine::Rect& box);
  static void check(engine::Renderer& r, const engine::Rect& box);
  static void upgradeMark(engine::Renderer& r, const engine::Rect& box);
  static void coin(engine::Renderer& r, const engine::Rect& box);
  static void gem(engine::Renderer& r, const engine::Rect& box);
  // Booster `itemId`: 1 shield, 2 clock, 3 lightning, 4 heart, others a star.
  static void item(engine::Renderer& r, const engine::Rect& box, int itemId);
};

}  // namespace frontend
