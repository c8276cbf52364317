#pragma once
// UiLayoutGroup: arranges the active children of its object in a row, a
// column or a grid of equal cells (level buttons, hero tiles), so a screen
// can append items without placing each one. Children are re-arranged every
// frame before they are drawn, and at once by layout(); each child's
// RectTransform is set to its cell.

#include "engine/component.h"
#include "engine/geometry.h"

namespace engine {

class Renderer;

enum class UiLayoutDirection { Horizontal, Vertical, Grid };

class UiLayoutGroup : public Component {
 public:
  UiLayoutGroup() = default;
  UiLayoutGroup(UiLayoutDirection direction, Vec2 cellSize, float spacing = 10.0f, float padding = 0.0f)
      : direction_(direction), cellSize_(cellSize), spacing_(spacing), padding_(padding) {}

  UiLayoutDirection direction() const { return direction_; }
  UiLayoutGroup& setDirection(UiLayoutDirection direction) {
    direction_ = direction;
    return *this;
  }
  Vec2 cellSize() const { return cellSize_; }
  UiLayoutGroup& setCellSize(Vec2 size) {
    cellSize_ = size;
    return *this;
  }
  UiLayoutGroup& setSpacing(float spacing) {
    spacing_ = spacing;
    return *this;
  }
  UiLayoutGroup& setPadding(float padding) {
    padding_ = padding;
    return *this;
  }
  // Centre the block of cells along the main axis when it is shorter than
  // the object (otherwise it starts at the padding). Rows and columns are
  // always centred across.
  UiLayoutGroup& setCentered(bool centered) {
    centered_ = centered;
    return *this;
  }

  // Places every active child now.
  void layout();
  // Columns a grid uses in the object's current width (at least 1).
  int gridColumns() const;
  // Unscaled size the arranged children take, padding included.
  Vec2 contentSize() const;

 protected:
  void update() override { layout(); }
  void draw(Renderer&) override { layout(); }

 private:
  int activeChildren() const;

  UiLayoutDirection direction_ = UiLayoutDirection::Horizontal;
  Vec2 cellSize_{100.0f, 100.0f};
  float spacing_ = 10.0f;
  float padding_ = 0.0f;
  bool centered_ = false;
};

}  // namespace engine
