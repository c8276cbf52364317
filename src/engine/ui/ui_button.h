#pragma once
// UiButton: a tappable rectangle. A tap (down and up over the button) runs
// every onClick listener, in order, while the button is interactable; a
// non-interactable button still swallows the tap. Drawn as a rounded
// rectangle (or a tinted texture) in the colour of its state; its text, if
// any, is a UiLabel child named "Label".

#include <cstdint>
#include <string>

#include "engine/color.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_pointer_handler.h"

namespace engine {

class UiLabel;

class UiButton : public UiElement, public UiPointerHandler {
 public:
  UiEvent<> onClick;

  bool interactable() const { return interactable_; }
  // Switching it off also drops a press in progress.
  UiButton& setInteractable(bool interactable);
  // Pressed: a finger is down on it and still over it.
  bool pressed() const { return pressed_; }
  // Listener runs so far (what the tap helper checks).
  std::uint64_t clickCount() const { return clickCount_; }

  // Runs the onClick listeners when interactable and active; true if they
  // ran. Normally called by the input dispatcher at the end of a tap.
  bool click();

  UiButton& setColors(Color normal, Color pressed, Color disabled);
  Color normalColor() const { return normal_; }
  // Colour for the current state.
  Color currentColor() const;
  UiButton& setCornerRadius(float radius) {
    cornerRadius_ = radius;
    return *this;
  }
  // Draws this texture tinted with the state colour instead of a rectangle.
  UiButton& setTexture(std::string texture) {
    texture_ = std::move(texture);
    return *this;
  }
  const std::string& texture() const { return texture_; }

  // The "Label" child's text, creating the child (stretched over the
  // button) when missing.
  UiLabel& setLabel(std::string text, float fontSize = 28.0f, Color color = colors::kWhite);
  // The "Label" child's label, or nullptr.
  UiLabel* label() const;

  void pointerDown(Vec2 position) override;
  void pointerMove(Vec2 position, bool inside) override;
  void pointerUp(Vec2 position, bool inside) override;
  void pointerCancel() override;

 protected:
  void drawElement(Renderer& renderer, const Rect& rect) override;
  void onDisable() override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool tracking_ = false;  // a gesture began on this button
  std::uint64_t clickCount_ = 0;
  Color normal_ = Color{70, 90, 140, 255};
  Color pressedColor_ = Color{50, 65, 105, 255};
  Color disabled_ = Color{90, 90, 90, 200};
  float cornerRadius_ = 12.0f;
  std::string texture_;
};

}  // namespace engine
