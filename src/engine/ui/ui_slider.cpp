/*
 * Pointer and drag calls all go through follow, which turns the finger's x into a value for
 * setValue to clamp, store and report. Each call sets the value from the position alone, so a
 * press can turn into a drag without any state being carried over.
 */
#include "engine/ui/ui_slider.h"

#include <algorithm>

#include "engine/renderer.h"

namespace engine {

UiSlider::UiSlider(float value) : value_(std::clamp(value, 0.0f, 1.0f)) {}

void UiSlider::setValue(float value, bool notify) {
  value = std::clamp(value, 0.0f, 1.0f);
  // Compared after clamping, so dragging on past an end reports nothing more.
  if (value == value_) return;
  value_ = value;
  if (notify) onValueChanged.invoke(value_);
}

UiSlider& UiSlider::setInteractable(bool interactable) {
  if (interactable != interactable_) {
    interactable_ = interactable;
    hitTestChanged();
  }
  return *this;
}

float UiSlider::valueAt(float x) const {
  Rect r = rect();
  float width = trackWidth(r);
  // A rectangle no wider than it is high leaves no track, so the value stays and the division is
  // avoided.
  if (width <= 0.0f) return value_;
  return std::clamp((x - trackLeft(r)) / width, 0.0f, 1.0f);
}

void UiSlider::follow(Vec2 position) {
  if (interactable_ && isActiveAndEnabled()) setValue(valueAt(position.x));
}

void UiSlider::pointerDown(Vec2 position) { follow(position); }
void UiSlider::pointerMove(Vec2 position, bool) { follow(position); }
void UiSlider::pointerUp(Vec2 position, bool) { follow(position); }
void UiSlider::dragBegin(Vec2, Vec2 position) { follow(position); }
void UiSlider::dragMove(Vec2 position) { follow(position); }
void UiSlider::dragEnd(Vec2 position) { follow(position); }

void UiSlider::drawElement(Renderer& renderer, const Rect& rect) {
  float thickness = rect.h * 0.3f;
  // Uses the same track as valueAt, which keeps the knob under the finger: a 200x20 slider has a
  // 180 long track starting 10 in.
  Rect track{trackLeft(rect), rect.y + (rect.h - thickness) * 0.5f, trackWidth(rect), thickness};
  float alpha = interactable_ ? 1.0f : 0.5f;
  renderer.fillRoundedRect(track, thickness * 0.5f, track_.fade(alpha));
  Rect filled = track;
  filled.w = track.w * value_;
  if (filled.w > 0.0f) renderer.fillRoundedRect(filled, thickness * 0.5f, fill_.fade(alpha));
  renderer.fillCircle({track.x + track.w * value_, rect.y + rect.h * 0.5f}, rect.h * 0.5f, knob_.fade(alpha));
}

}  // namespace engine
