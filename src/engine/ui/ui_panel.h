#pragma once
// UiPanel: a filled (optionally rounded, optionally outlined) rectangle that
// groups other UI objects. A visible panel catches taps over it; a
// transparent one is a plain container unless made a raycast target. A modal
// panel swallows every tap outside its children, wherever it lands.

#include "engine/color.h"
#include "engine/ui/ui_element.h"

namespace engine {

class UiPanel : public UiElement {
 public:
  UiPanel() = default;
  explicit UiPanel(Color color, float cornerRadius = 0.0f) : color_(color), cornerRadius_(cornerRadius) {}

  Color color() const { return color_; }
  // A colour that turns it transparent or visible changes whether it
  // catches taps.
  UiPanel& setColor(Color color);
  float cornerRadius() const { return cornerRadius_; }
  UiPanel& setCornerRadius(float radius) {
    cornerRadius_ = radius;
    return *this;
  }
  // Outline drawn inside the edge; thickness 0 draws none.
  UiPanel& setOutline(Color color, float thickness) {
    outlineColor_ = color;
    outlineThickness_ = thickness;
    return *this;
  }

  bool modal() const { return modal_; }
  UiPanel& setModal(bool modal);

 protected:
  void drawElement(Renderer& renderer, const Rect& rect) override;
  bool defaultRaycastTarget() const override { return modal_ || color_.a > 0; }

 private:
  Color color_ = colors::kTransparent;
  float cornerRadius_ = 0.0f;
  Color outlineColor_ = colors::kTransparent;
  float outlineThickness_ = 0.0f;
  bool modal_ = false;
};

}  // namespace engine
