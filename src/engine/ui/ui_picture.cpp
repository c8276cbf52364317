/*
 * Draws the texture over the whole rectangle, or over a smaller centred one when the aspect is
 * kept; an unknown or zero size falls back to stretching.
 */
#include "engine/ui/ui_picture.h"

#include <algorithm>

#include "engine/renderer.h"

namespace engine {

void UiPicture::drawElement(Renderer& renderer, const Rect& rect) {
  if (texture_.empty()) return;
  Rect dest = rect;
  if (preserveAspect_) {
    if (auto size = renderer.textureSize(texture_)) {
      Vec2 shown = *size;
      if (sourceUv_) shown = shown * sourceUv_->size();
      if (shown.x > 0.0f && shown.y > 0.0f && rect.w > 0.0f && rect.h > 0.0f) {
        // The tighter side decides: 200x100 in a 100x100 rectangle scales by 0.5 to 100x50.
        float scale = std::min(rect.w / shown.x, rect.h / shown.y);
        Vec2 fitted = shown * scale;
        Vec2 c = rect.center();
        dest = {c.x - fitted.x * 0.5f, c.y - fitted.y * 0.5f, fitted.x, fitted.y};
      }
    }
  }
  renderer.drawTexture(texture_, dest, tint_, sourceUv_);
}

}  // namespace engine
