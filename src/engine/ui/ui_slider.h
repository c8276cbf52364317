#pragma once
// UiSlider: a horizontal value picker (music and effects volume). A finger
// that comes down on it sets the value under it and drags it along; the
// slider keeps the gesture even inside a pager. Values run from 0 to 1 and
// onValueChanged reports every change.

#include "engine/color.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_pointer_handler.h"

namespace engine {

class UiSlider : public UiElement, public UiPointerHandler, public UiDragHandler {
 public:
  explicit UiSlider(float value = 0.0f);

  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamps to 0..1; reports only a change, and only when `notify` is set.
  void setValue(float value, bool notify = true);
  bool interactable() const { return interactable_; }
  UiSlider& setInteractable(bool interactable);
  UiSlider& setColors(Color track, Color fill, Color knob) {
    track_ = track;
    fill_ = fill;
    knob_ = knob;
    return *this;
  }

  // The value a finger at canvas x picks.
  float valueAt(float x) const;

  void pointerDown(Vec2 position) override;
  void pointerMove(Vec2 position, bool inside) override;
  void pointerUp(Vec2 position, bool inside) override;
  void pointerCancel() override {}
  void dragBegin(Vec2 start, Vec2 position) override;
  void dragMove(Vec2 position) override;
  void dragEnd(Vec2 position) override;
  void dragCancel() override {}

 protected:
  void drawElement(Renderer& renderer, const Rect& rect) override;

 private:
  // The part of the rectangle the knob's centre travels along.
  float trackLeft(const Rect& rect) const { return rect.x + rect.h * 0.5f; }
  float trackWidth(const Rect& rect) const { return rect.w - rect.h; }
  void follow(Vec2 position);

  float value_;
  bool interactable_ = true;
  Color track_{70, 70, 70, 255};
  Color fill_{90, 140, 220, 255};
  Color knob_ = colors::kWhite;
};

}  // namespace engine
