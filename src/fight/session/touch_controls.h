#pragma once
// TouchControls: the on-screen controls of a touch player: an eight-way
// stick and the five buttons, each held while a finger is on it, several
// fingers at once (each finger is its own gesture). Player 1's human input
// reads them every step (takeCommand), so a tap shorter than a step still
// counts once. They are laid out for the screen's size
// (TouchControlsLayout) and follow it when it changes. The object starts
// inactive; the battle activates it and the TouchControlsBridge shows it
// only while a fight runs unpaused.

#include <array>

#include "engine/component.h"
#include "engine/device.h"
#include "engine/step_latch.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_pointer_handler.h"
#include "fight/session/touch_controls_layout.h"
#include "fight/sim/input_command.h"

namespace engine {
class GameObject;
}

namespace fight {

// One on-screen control under any number of fingers: each finger is its
// own gesture, and the control lets go when the last one lifts.
class TouchControl : public engine::UiElement, public engine::UiPointerHandler {
 public:
  void pointerDown(engine::Vec2 position) final;
  void pointerMove(engine::Vec2 position, bool inside) final { moved(position, inside); }
  void pointerUp(engine::Vec2, bool) final { lift(); }
  void pointerCancel() final { lift(); }

 protected:
  void onDisable() override;
  // One finger fewer.
  void lift();
  virtual void pressed(engine::Vec2 position) = 0;
  virtual void moved(engine::Vec2 position, bool inside) = 0;
  // No finger left on it.
  virtual void released() = 0;

 private:
  int fingers_ = 0;
};

// One held button: a round pad that is "down" while any finger presses it.
class TouchHoldButton : public TouchControl {
 public:
  explicit TouchHoldButton(std::string caption = {}) : caption_(std::move(caption)) {}
  engine::PressLatch& latch() { return latch_; }
  bool isDown() const { return latch_.isDown(); }

 protected:
  void drawElement(engine::Renderer& renderer, const engine::Rect& rect) override;
  void pressed(engine::Vec2) override { latch_.press(); }
  // Sliding a thumb off the button lets go of it.
  void moved(engine::Vec2, bool inside) override {
    if (!inside) lift();
  }
  void released() override { latch_.release(); }

 private:
  std::string caption_;
  engine::PressLatch latch_;
};

// The stick: a finger anywhere on its base (or sliding on from there, as
// far as it likes) points it; the angle from the base's centre chooses one
// of eight directions, in 45-degree sectors, past a small dead zone.
class TouchStick : public TouchControl {
 public:
  // Share of the base's radius that stays neutral.
  static constexpr float kDeadZone = 0.3f;

  // The direction (x right, y up, each -1, 0 or 1) of a finger `offset`
  // canvas units from the centre of a base of `radius`.
  static engine::Vec2 directionOf(engine::Vec2 offset, float radius);

  // Held this step (or pushed since the last take): x and y of the command.
  int takeX();
  int takeY();
  engine::Vec2 direction() const { return direction_; }

 protected:
  void drawElement(engine::Renderer& renderer, const engine::Rect& rect) override;
  void pressed(engine::Vec2 position) override { point(position); }
  // The stick follows its finger wherever it slides.
  void moved(engine::Vec2 position, bool) override { point(position); }
  void released() override;

 private:
  void point(engine::Vec2 position);
  // Left, right, up, down.
  std::array<engine::PressLatch, 4> latches_;
  engine::Vec2 direction_;
  engine::Vec2 knob_;  // offset of the drawn knob from the centre
};

class TouchControls : public engine::Component {
 public:
  // The buttons in the order of their latches.
  enum Control { kLightPunch, kHeavyPunch, kLightKick, kHeavyKick, kSpecial, kCount };

  // Builds the controls under `canvas` (inactive) and registers them as the
  // framework's touch-controls object.
  static TouchControls& create(engine::GameObject& canvas);

  // This step's command: the stick and held buttons, and taps since the
  // last call.
  InputCommand takeCommand();
  // One button (for tests and the autoplay).
  TouchHoldButton* control(Control which) const;
  TouchStick* stick() const { return stick_.get(); }
  // Places the controls as `layout` says.
  void layOut(const TouchControlsLayout& layout);

 protected:
  void awake() override;
  void update() override;

 private:
  std::array<engine::Handle<TouchHoldButton>, kCount> controls_;
  engine::Handle<TouchStick> stick_;
  engine::ScreenSize laidOutFor_{0, 0};
};

// Object names of the buttons, "TouchLightPunch" ... "TouchSpecial"; the
// stick is "TouchStick".
const char* touchControlName(TouchControls::Control control);

}  // namespace fight
