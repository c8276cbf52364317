#pragma once
// TouchControls: the on-screen controls of a touch player: a four-way pad
// and the five buttons, held while a finger is on them. Player 1's human
// input reads them every step (takeCommand), so a tap shorter than a step
// still counts once. The object starts inactive; the battle activates it
// and the TouchControlsBridge shows it only while a fight runs unpaused.

#include <array>

#include "engine/component.h"
#include "engine/step_latch.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_pointer_handler.h"
#include "fight/sim/input_command.h"

namespace engine {
class GameObject;
}

namespace fight {

// One held control: a round pad that is "down" while a finger presses it.
class TouchHoldButton : public engine::UiElement, public engine::UiPointerHandler {
 public:
  explicit TouchHoldButton(std::string caption = {}) : caption_(std::move(caption)) {}
  engine::PressLatch& latch() { return latch_; }
  bool isDown() const { return latch_.isDown(); }

  void pointerDown(engine::Vec2 position) override;
  void pointerMove(engine::Vec2 position, bool inside) override;
  void pointerUp(engine::Vec2 position, bool inside) override;
  void pointerCancel() override;

 protected:
  void drawElement(engine::Renderer& renderer, const engine::Rect& rect) override;
  void onDisable() override;

 private:
  std::string caption_;
  engine::PressLatch latch_;
};

class TouchControls : public engine::Component {
 public:
  // Controls in the order of their latches.
  enum Control { kLeft, kRight, kUp, kDown, kLightPunch, kHeavyPunch, kLightKick, kHeavyKick, kSpecial, kCount };

  // Builds the controls under `canvas` (inactive) and registers them as the
  // framework's touch-controls object.
  static TouchControls& create(engine::GameObject& canvas);

  // This step's command: held controls and taps since the last call.
  InputCommand takeCommand();
  // The hold button of one control (for tests and the autoplay).
  TouchHoldButton* control(Control which) const;

 protected:
  void awake() override;

 private:
  std::array<engine::Handle<TouchHoldButton>, kCount> controls_;
};

// Object names of the controls, "TouchLeft" ... "TouchSpecial".
const char* touchControlName(TouchControls::Control control);

}  // namespace fight
