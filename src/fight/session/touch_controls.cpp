/*
 * Turns fingers on a stick and five round buttons into a single InputCommand. Pointer events reach
 * TouchControl, which counts fingers and calls pressed, moved or released; the button and the
 * stick answer by pressing or releasing latches. takeCommand later takes those latches and packs
 * them into x, y and button bits, so input may arrive at any moment between two calls. Placement
 * is separate: create builds the objects, and update lays them out again when the screen size
 * differs from the last one used.
 */
#include "fight/session/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/ui/rect_transform.h"
#include "fight/records/fight_globals.h"

namespace fight {
namespace {

struct ButtonSpec {
  TouchControls::Control control;
  const char* name;
  const char* caption;
};

// Entries are matched by their control field, which also indexes controls_ and the layout's
// buttons, so the order of the rows doesn't matter.
const ButtonSpec kButtons[] = {
    {TouchControls::kLightPunch, "TouchLightPunch", "LP"}, {TouchControls::kHeavyPunch, "TouchHeavyPunch", "HP"},
    {TouchControls::kLightKick, "TouchLightKick", "LK"},   {TouchControls::kHeavyKick, "TouchHeavyKick", "HK"},
    {TouchControls::kSpecial, "TouchSpecial", "SP"},
};

constexpr engine::Color kFill{255, 255, 255, 70};
constexpr engine::Color kFillDown{255, 255, 255, 150};
constexpr engine::Color kRim{255, 255, 255, 160};

// The stick's touch area reaches past its drawn base: a thumb lands near,
// not on, the centre.
constexpr float kStickReach = 1.3f;

// Centres a square on the disc. With radius 100 and reach 1.3 the side is 260 and the corner lies
// 130 left of and above the centre.
void placeDisc(engine::GameObject& object, const TouchControlsLayout::Disc& disc, float reach) {
  const float size = 2 * disc.radius * reach;
  engine::RectTransform::of(object).place({0, 0}, {size, size}, {disc.centre.x - size / 2, disc.centre.y - size / 2});
}

float radiusOf(const engine::Rect& rect) { return std::min(rect.w, rect.h) * 0.5f; }

}  // namespace

const char* touchControlName(TouchControls::Control control) {
  for (const ButtonSpec& b : kButtons) {
    if (b.control == control) return b.name;
  }
  return "";
}

// --- one control, many fingers ---

void TouchControl::pointerDown(engine::Vec2 position) {
  ++fingers_;
  pressed(position);
}

// Forgets all fingers when the controls are hidden mid-press, so nothing stays held when they are
// shown again.
void TouchControl::onDisable() {
  fingers_ = 0;
  released();
}

void TouchControl::lift() {
  // A finger that slid off a button was already counted out by moved, so its later pointerUp can
  // arrive at zero; the clamp keeps the count from going negative.
  fingers_ = std::max(0, fingers_ - 1);
  if (fingers_ == 0) released();
}

// --- buttons ---

void TouchHoldButton::drawElement(engine::Renderer& renderer, const engine::Rect& rect) {
  const engine::Vec2 c = rect.center();
  const float radius = radiusOf(rect);
  renderer.fillCircle(c, radius, isDown() ? kFillDown : kFill);
  renderer.strokeCircle(c, radius, kRim, 3.0f);
  if (!caption_.empty()) {
    engine::TextStyle style;
    style.size = radius * 0.6f;
    renderer.drawText(caption_, rect, style);
  }
}

// --- stick ---

engine::Vec2 TouchStick::directionOf(engine::Vec2 offset, float radius) {
  if (std::hypot(offset.x, offset.y) < kDeadZone * radius) return {0, 0};
  // Screen y grows downwards; the command's y is up.
  const double angle = std::atan2(-offset.y, offset.x);
  // Rounds to the nearest multiple of 45 degrees, and the mask wraps negative sectors. Offset (50,
  // -50) gives sector 1, up-right; offset (0, 50) gives -2, which becomes 6, down. Both -4 and 4
  // become 4, left.
  const int sector = static_cast<int>(std::lround(angle / (std::numbers::pi / 4))) & 7;
  static constexpr engine::Vec2 kSectors[8] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                               {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  return kSectors[sector];
}

// Takes both latches before combining them, so neither tap lingers into the next step; left and
// right together cancel to 0.
int TouchStick::takeX() {
  const bool left = latches_[0].take();
  const bool right = latches_[1].take();
  return (right ? 1 : 0) - (left ? 1 : 0);
}

int TouchStick::takeY() {
  const bool up = latches_[2].take();
  const bool down = latches_[3].take();
  return (up ? 1 : 0) - (down ? 1 : 0);
}

void TouchStick::point(engine::Vec2 position) {
  const engine::Rect r = rect();
  // The rect includes the extra reach, so dividing it out restores the drawn base's radius, on
  // which the dead zone and the knob's travel are based.
  const float radius = radiusOf(r) / kStickReach;
  const engine::Vec2 offset = position - r.center();
  direction_ = directionOf(offset, radius);
  const float length = std::hypot(offset.x, offset.y);
  // The knob stops at 0.6 of the radius while the direction still follows the finger: radius 100
  // and offset (120, 0) draw it at (60, 0). A zero length is kept out of the division below.
  const float shown = std::min(length, radius * 0.6f);
  knob_ = length > 0 ? offset * (shown / length) : engine::Vec2{};
  auto hold = [this](int latch, bool on) { on ? latches_[latch].press() : latches_[latch].release(); };
  hold(0, direction_.x < 0);
  hold(1, direction_.x > 0);
  hold(2, direction_.y > 0);
  hold(3, direction_.y < 0);
}

void TouchStick::released() {
  direction_ = {};
  knob_ = {};
  for (engine::PressLatch& l : latches_) l.release();
}

void TouchStick::drawElement(engine::Renderer& renderer, const engine::Rect& rect) {
  const engine::Vec2 c = rect.center();
  const float radius = radiusOf(rect) / kStickReach;
  renderer.fillCircle(c, radius, kFill);
  renderer.strokeCircle(c, radius, kRim, 3.0f);
  // Eight notches: the directions it reads.
  for (int i = 0; i < 8; ++i) {
    const double a = i * std::numbers::pi / 4;
    // The sine is negated because screen y grows downwards, matching directionOf.
    const engine::Vec2 u{static_cast<float>(std::cos(a)), static_cast<float>(-std::sin(a))};
    renderer.drawLine(c + u * (radius * 0.78f), c + u * (radius * 0.92f), kRim, 3.0f);
  }
  const bool pushed = direction_.x != 0 || direction_.y != 0;
  renderer.fillCircle(c + knob_, radius * 0.42f, pushed ? kFillDown : engine::Color{255, 255, 255, 110});
  renderer.strokeCircle(c + knob_, radius * 0.42f, kRim, 2.0f);
}

// --- the set ---

TouchControls& TouchControls::create(engine::GameObject& canvas) {
  engine::GameObject& root = canvas.createChild("TouchControls", false);
  engine::RectTransform::of(root).stretch();
  TouchControls& controls = root.addComponent<TouchControls>();
  controls.stick_ = &root.createChild("TouchStick").addComponent<TouchStick>();
  for (const ButtonSpec& b : kButtons) {
    controls.controls_[b.control] = &root.createChild(b.name).addComponent<TouchHoldButton>(b.caption);
  }
  // A provisional layout; laidOutFor_ stays at zero, so the first update replaces it with one for
  // the real screen.
  controls.layOut(TouchControlsLayout::compute(1280, 720));
  FightGlobals::getInstance().touchControls = &controls;
  return controls;
}

void TouchControls::awake() { FightGlobals::getInstance().touchControls = this; }

void TouchControls::update() {
  const engine::ScreenSize screen = app().device().screenSize();
  if (screen == laidOutFor_) return;
  layOut(TouchControlsLayout::compute(screen.width, screen.height));
  laidOutFor_ = screen;
}

void TouchControls::layOut(const TouchControlsLayout& layout) {
  if (TouchStick* s = stick_.get()) placeDisc(s->gameObject(), layout.stick, kStickReach);
  for (const ButtonSpec& b : kButtons) {
    if (TouchHoldButton* button = controls_[b.control].get()) {
      placeDisc(button->gameObject(), layout.buttons[static_cast<std::size_t>(b.control)], 1.0f);
    }
  }
}

TouchHoldButton* TouchControls::control(Control which) const {
  if (which < 0 || which >= kCount) return nullptr;
  return controls_[which].get();
}

// Taking a latch uses up its tap, so a second call within one step would find it gone. A missing
// button or stick counts as not pressed.
InputCommand TouchControls::takeCommand() {
  auto take = [this](Control c) {
    TouchHoldButton* b = controls_[c].get();
    return b && b->latch().take();
  };
  std::uint8_t buttons = 0;
  if (take(kLightPunch)) buttons |= buttonBit(Button::LightPunch);
  if (take(kHeavyPunch)) buttons |= buttonBit(Button::HeavyPunch);
  if (take(kLightKick)) buttons |= buttonBit(Button::LightKick);
  if (take(kHeavyKick)) buttons |= buttonBit(Button::HeavyKick);
  if (take(kSpecial)) buttons |= buttonBit(Button::Special);
  TouchStick* s = stick_.get();
  const int x = s ? s->takeX() : 0;
  const int y = s ? s->takeY() : 0;
  return makeCommand(x, y, buttons);
}

}  // namespace fight
