#include "engine/ui/ui_label.h"

#include "engine/app.h"

namespace engine {

Vec2 UiLabel::preferredSize() const { return app().renderer().measureText(text_, style_.size); }

void UiLabel::drawElement(Renderer& renderer, const Rect& rect) {
  if (text_.empty() || style_.color.a == 0) return;
  renderer.drawText(text_, rect, style_);
}

}  // namespace engine
