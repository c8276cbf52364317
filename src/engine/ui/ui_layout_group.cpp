/*
 * Places active children in equal cells. layout() works in the object's unscaled units: it counts
 * the children, derives columns and rows, finds the origin of the block and then steps cell by
 * cell. contentSize() does the same counting without moving anything, so the two must keep the
 * same rules for columns and spacing.
 */
#include "engine/ui/ui_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Size of the object in its own unscaled units.
Vec2 ownSize(const GameObject& object) {
  UiPlacement p = uiPlacement(object);
  // A width of 300 at scale 1.5 gives 200; a zero scale gives 0 instead of a division by zero.
  return {p.scale.x != 0.0f ? p.rect.w / p.scale.x : 0.0f, p.scale.y != 0.0f ? p.rect.h / p.scale.y : 0.0f};
}

}  // namespace

int UiLayoutGroup::activeChildren() const {
  int n = 0;
  for (GameObject* c : gameObject().children()) n += c->activeSelf() ? 1 : 0;
  return n;
}

int UiLayoutGroup::gridColumns() const {
  float width = ownSize(gameObject()).x - 2.0f * padding_;
  float step = cellSize_.x + spacing_;
  // Guards the division below when cell and spacing cancel out or go negative.
  if (step <= 0.0f) return 1;
  // One spacing is added because the last column has none after it: width 430, cells of 100 and
  // spacing 10 give 440 / 110 = 4.
  return std::max(1, static_cast<int>(std::floor((width + spacing_) / step)));
}

Vec2 UiLayoutGroup::contentSize() const {
  int n = activeChildren();
  auto run = [this](int count, float cell) {
    return count <= 0 ? 2.0f * padding_ : 2.0f * padding_ + count * cell + (count - 1) * spacing_;
  };
  switch (direction_) {
    case UiLayoutDirection::Horizontal:
      return {run(n, cellSize_.x), run(n > 0 ? 1 : 0, cellSize_.y)};
    case UiLayoutDirection::Vertical:
      return {run(n > 0 ? 1 : 0, cellSize_.x), run(n, cellSize_.y)};
    case UiLayoutDirection::Grid: {
      int cols = std::min(gridColumns(), std::max(n, 1));
      // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows.
      int rows = (n + cols - 1) / cols;
      return {run(n > 0 ? cols : 0, cellSize_.x), run(rows, cellSize_.y)};
    }
  }
  return {};
}

void UiLayoutGroup::layout() {
  const Vec2 size = ownSize(gameObject());
  const int n = activeChildren();
  const int cols = direction_ == UiLayoutDirection::Grid ? std::min(gridColumns(), std::max(n, 1)) : 1;
  const int rows = direction_ == UiLayoutDirection::Grid ? (n + cols - 1) / cols : 1;
  auto run = [this](int count, float cell) { return count <= 0 ? 0.0f : count * cell + (count - 1) * spacing_; };
  // With 500 available and padding 10, a centred block of 320 starts at 90; one of 490 does not
  // fit with its padding and starts at 10.
  auto start = [this](float available, float length, bool centered) {
    return centered && length + 2.0f * padding_ < available ? (available - length) * 0.5f : padding_;
  };

  Vec2 origin;
  switch (direction_) {
    case UiLayoutDirection::Horizontal:
      origin = {start(size.x, run(n, cellSize_.x), centered_), (size.y - cellSize_.y) * 0.5f};
      break;
    case UiLayoutDirection::Vertical:
      origin = {(size.x - cellSize_.x) * 0.5f, start(size.y, run(n, cellSize_.y), centered_)};
      break;
    case UiLayoutDirection::Grid:
      // Rows run top to bottom; the block of columns is centred across.
      origin = {start(size.x, run(cols, cellSize_.x), true), start(size.y, run(rows, cellSize_.y), centered_)};
      break;
  }

  int i = 0;
  for (GameObject* child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    int col = direction_ == UiLayoutDirection::Vertical ? 0 : (direction_ == UiLayoutDirection::Grid ? i % cols : i);
    int row = direction_ == UiLayoutDirection::Horizontal ? 0 : (direction_ == UiLayoutDirection::Grid ? i / cols : i);
    // i skips inactive children, so they leave no gap. In a 3-column grid from origin 0, i = 4 is
    // column 1, row 1; cells of 100 with spacing 10 put it at 110, 110.
    Vec2 at{origin.x + col * (cellSize_.x + spacing_), origin.y + row * (cellSize_.y + spacing_)};
    RectTransform::of(*child).place({0.0f, 0.0f}, cellSize_, at);
    ++i;
  }
}

}  // namespace engine
