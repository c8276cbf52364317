/*
 * Draws the fill first and the outline over it, and calls hitTestChanged only when a setter alters
 * what a tap can hit.
 */
#include "engine/ui/ui_panel.h"

#include "engine/renderer.h"

namespace engine {

UiPanel& UiPanel::setColor(Color color) {
  if (color == color_) return *this;  // the HUD sets its markers every frame
  // Read before color_ is overwritten, since the answer depends on its alpha. On a non-modal
  // panel, alpha 0 to 120 flips it, but 120 to 255 does not.
  const bool catchesBefore = defaultRaycastTarget();
  color_ = color;
  if (defaultRaycastTarget() != catchesBefore) hitTestChanged();
  return *this;
}

UiPanel& UiPanel::setModal(bool modal) {
  if (modal != modal_) {
    modal_ = modal;
    hitTestChanged();
  }
  return *this;
}

void UiPanel::drawElement(Renderer& renderer, const Rect& rect) {
  if (color_.a > 0) {
    if (cornerRadius_ > 0.0f) {
      renderer.fillRoundedRect(rect, cornerRadius_, color_);
    } else {
      renderer.fillRect(rect, color_);
    }
  }
  if (outlineThickness_ > 0.0f && outlineColor_.a > 0) {
    if (cornerRadius_ > 0.0f) {
      renderer.strokeRoundedRect(rect, cornerRadius_, outlineColor_, outlineThickness_);
    } else {
      renderer.strokeRect(rect, outlineColor_, outlineThickness_);
    }
  }
}

}  // namespace engine
