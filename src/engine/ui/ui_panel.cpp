#include "engine/ui/ui_panel.h"

#include "engine/renderer.h"

namespace engine {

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
