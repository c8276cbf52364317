#include "engine/ui/ui_toggle.h"

#include <algorithm>

#include "engine/renderer.h"

namespace engine {

UiToggle::UiToggle(bool on) : on_(on) {
  onClick.add([this] { setOn(!on_); });
}

void UiToggle::setOn(bool on, bool notify) {
  if (on_ == on) return;
  on_ = on;
  if (notify) onValueChanged.invoke(on_);
}

void UiToggle::drawElement(Renderer& renderer, const Rect& rect) {
  UiButton::drawElement(renderer, rect);
  // Track of twice its height at the right end, knob on the side of the state.
  float h = std::min(rect.h * 0.6f, rect.w * 0.25f);
  float w = h * 2.0f;
  Rect track{rect.x + rect.w - w - h * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
  Color trackColor = on_ ? trackOn_ : trackOff_;
  if (!interactable()) trackColor = trackColor.fade(0.5f);
  renderer.fillRoundedRect(track, h * 0.5f, trackColor);
  float r = h * 0.4f;
  Vec2 knob{on_ ? track.x + track.w - h * 0.5f : track.x + h * 0.5f, track.y + h * 0.5f};
  renderer.fillCircle(knob, r, colors::kWhite);
}

}  // namespace engine
