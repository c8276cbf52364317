/*
 * Follows one pointer press from down to up and clicks if it ends inside. tracking_ says that a
 * press began while the button was interactable, and pressed_ whether it currently shows as
 * pressed. Disabling the component or its interactable flag drops the press, so a later release
 * does nothing.
 */
#include "engine/ui/ui_button.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"

namespace engine {

UiButton& UiButton::setInteractable(bool interactable) {
  if (interactable != interactable_) {
    interactable_ = interactable;
    hitTestChanged();
  }
  if (!interactable) pointerCancel();
  return *this;
}

bool UiButton::click() {
  // Calls from code pass the same checks as a pointer release, and a refused click is not counted.
  if (!interactable_ || !isActiveAndEnabled()) return false;
  ++clickCount_;
  onClick.invoke();
  return true;
}

UiButton& UiButton::setColors(Color normal, Color pressed, Color disabled) {
  normal_ = normal;
  pressedColor_ = pressed;
  disabled_ = disabled;
  return *this;
}

Color UiButton::currentColor() const {
  if (!interactable_) return disabled_;
  return pressed_ ? pressedColor_ : normal_;
}

UiLabel& UiButton::setLabel(std::string text, float fontSize, Color color) {
  UiLabel* existing = label();
  if (existing == nullptr) {
    GameObject& child = gameObject().createChild("Label");
    RectTransform::of(child).stretch();
    existing = &child.addComponent<UiLabel>();
  }
  existing->setText(std::move(text)).setFontSize(fontSize).setColor(color);
  return *existing;
}

UiLabel* UiButton::label() const {
  GameObject* child = gameObject().findChild("Label");
  return child != nullptr ? child->getComponent<UiLabel>() : nullptr;
}

void UiButton::pointerDown(Vec2) {
  tracking_ = interactable_;
  pressed_ = tracking_;
}

void UiButton::pointerMove(Vec2, bool inside) {
  // Dragging out shows the normal colour but keeps tracking, so dragging back in restores the
  // press.
  if (tracking_) pressed_ = inside;
}

void UiButton::pointerUp(Vec2, bool inside) {
  bool wasTracking = tracking_;
  tracking_ = false;
  // Both flags are cleared before click(), so handlers see the press as already over.
  pressed_ = false;
  if (wasTracking && inside) click();
}

void UiButton::pointerCancel() {
  tracking_ = false;
  pressed_ = false;
}

void UiButton::onDisable() { pointerCancel(); }

void UiButton::drawElement(Renderer& renderer, const Rect& rect) {
  Color color = currentColor();
  if (!texture_.empty()) {
    // The texture takes the place of the rounded fill and receives the state colour.
    renderer.drawTexture(texture_, rect, color);
  } else if (color.a > 0) {
    renderer.fillRoundedRect(rect, cornerRadius_, color);
  }
}

}  // namespace engine
