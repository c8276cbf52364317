/*
 * Builds the touch pads from one layout table and turns their latches into an input command.
 * Pointer events press and release a pad's latch as they arrive; takeCommand then takes every
 * latch once and combines the results. The pads are kept as handles indexed by Control, and the
 * whole set is published in FightGlobals, where the bridge finds it.
 */
#include "fight/session/touch_controls.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/ui/rect_transform.h"
#include "fight/records/fight_globals.h"

namespace fight {
namespace {

struct ControlLayout {
  TouchControls::Control control;
  const char* name;
  const char* caption;
  engine::Vec2 anchor;    // of the canvas
  engine::Vec2 position;  // offset of the centre from the anchor
};

// Pad at the lower left, buttons at the lower right.
constexpr float kPad = 96.0f;
// Offsets run right and down from the anchor: the pad's middle is (80 + 96, -160), so Up sits at
// (176, -256) and Right at (272, -160). Rows may stand in any order, as create() indexes by the
// control field.
const ControlLayout kLayout[] = {
    {TouchControls::kLeft, "TouchLeft", "<", {0.0f, 1.0f}, {80.0f, -160.0f}},
    {TouchControls::kRight, "TouchRight", ">", {0.0f, 1.0f}, {80.0f + 2 * kPad, -160.0f}},
    {TouchControls::kUp, "TouchUp", "^", {0.0f, 1.0f}, {80.0f + kPad, -160.0f - kPad}},
    {TouchControls::kDown, "TouchDown", "v", {0.0f, 1.0f}, {80.0f + kPad, -160.0f + kPad}},
    {TouchControls::kLightPunch, "TouchLightPunch", "LP", {1.0f, 1.0f}, {-300.0f, -230.0f}},
    {TouchControls::kHeavyPunch, "TouchHeavyPunch", "HP", {1.0f, 1.0f}, {-190.0f, -260.0f}},
    {TouchControls::kLightKick, "TouchLightKick", "LK", {1.0f, 1.0f}, {-300.0f, -120.0f}},
    {TouchControls::kHeavyKick, "TouchHeavyKick", "HK", {1.0f, 1.0f}, {-190.0f, -150.0f}},
    {TouchControls::kSpecial, "TouchSpecial", "SP", {1.0f, 1.0f}, {-80.0f, -205.0f}},
};

}  // namespace

const char* touchControlName(TouchControls::Control control) {
  for (const ControlLayout& l : kLayout) {
    if (l.control == control) return l.name;
  }
  return "";
}

void TouchHoldButton::pointerDown(engine::Vec2) { latch_.press(); }
// Sliding back on does not press again; that takes a new pointerDown.
void TouchHoldButton::pointerMove(engine::Vec2, bool inside) {
  // Sliding a thumb off the pad lets go of it.
  if (!inside) latch_.release();
}
void TouchHoldButton::pointerUp(engine::Vec2, bool) { latch_.release(); }
void TouchHoldButton::pointerCancel() { latch_.release(); }
// A pad disabled under a finger lets go here rather than waiting for a pointerUp.
void TouchHoldButton::onDisable() { latch_.release(); }

void TouchHoldButton::drawElement(engine::Renderer& renderer, const engine::Rect& rect) {
  const engine::Vec2 c = rect.center();
  // The smaller side sets the circle, so it stays inside a rect that is not square; 88 by 88 gives
  // radius 44.
  const float radius = rect.w < rect.h ? rect.w * 0.5f : rect.h * 0.5f;
  const engine::Color fill = isDown() ? engine::Color{255, 255, 255, 150} : engine::Color{255, 255, 255, 70};
  renderer.fillCircle(c, radius, fill);
  renderer.strokeCircle(c, radius, engine::Color{255, 255, 255, 160}, 3.0f);
  if (!caption_.empty()) {
    engine::TextStyle style;
    style.size = radius * 0.7f;
    renderer.drawText(caption_, rect, style);
  }
}

TouchControls& TouchControls::create(engine::GameObject& canvas) {
  engine::GameObject& root = canvas.createChild("TouchControls", false);
  engine::RectTransform::of(root).stretch();
  TouchControls& controls = root.addComponent<TouchControls>();
  for (const ControlLayout& l : kLayout) {
    engine::GameObject& child = root.createChild(l.name);
    engine::RectTransform::of(child).place(l.anchor, {88.0f, 88.0f}, l.position);
    controls.controls_[l.control] = &child.addComponent<TouchHoldButton>(l.caption);
  }
  // The bridge reaches the controls through this global, so they are registered here while still
  // inactive; awake() sets the same pointer.
  FightGlobals::getInstance().touchControls = &controls;
  return controls;
}

void TouchControls::awake() { FightGlobals::getInstance().touchControls = this; }

TouchHoldButton* TouchControls::control(Control which) const {
  if (which < 0 || which >= kCount) return nullptr;
  return controls_[which].get();
}

InputCommand TouchControls::takeCommand() {
  // Taking uses up a tap, so each latch is read once and before anything is combined: Left and
  // Right together give 1 - 1 = 0, and neither tap lingers into the next step. A missing pad
  // counts as not pressed.
  auto take = [this](Control c) {
    TouchHoldButton* b = controls_[c].get();
    return b && b->latch().take();
  };
  const bool left = take(kLeft);
  const bool right = take(kRight);
  const bool up = take(kUp);
  const bool down = take(kDown);
  std::uint8_t buttons = 0;
  if (take(kLightPunch)) buttons |= buttonBit(Button::LightPunch);
  if (take(kHeavyPunch)) buttons |= buttonBit(Button::HeavyPunch);
  if (take(kLightKick)) buttons |= buttonBit(Button::LightKick);
  if (take(kHeavyKick)) buttons |= buttonBit(Button::HeavyKick);
  if (take(kSpecial)) buttons |= buttonBit(Button::Special);
  return makeCommand((right ? 1 : 0) - (left ? 1 : 0), (up ? 1 : 0) - (down ? 1 : 0), buttons);
}

}  // namespace fight
