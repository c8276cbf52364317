/*
 * Turns one player's keys into one command per call: poll walks the binding table, sums the
 * directions, merges the button bits and, for player 1, adds the touch controls. Keys are read
 * through a latch that awake creates and each poll fetches again, so a replaced input backend is
 * picked up.
 */
#include "fight/session/keyboard_input_controller.h"

#include "engine/app.h"
#include "engine/input.h"
#include "fight/records/fight_globals.h"
#include "fight/session/touch_controls.h"

namespace fight {
namespace {

using engine::Key;

constexpr std::uint8_t kLp = buttonBit(Button::LightPunch);
constexpr std::uint8_t kHp = buttonBit(Button::HeavyPunch);
constexpr std::uint8_t kLk = buttonBit(Button::LightKick);
constexpr std::uint8_t kHk = buttonBit(Button::HeavyKick);
constexpr std::uint8_t kSp = buttonBit(Button::Special);

const std::vector<KeyBinding> kPlayer1 = {
    {Key::A, -1, 0, 0},    {Key::D, 1, 0, 0},   {Key::W, 0, 1, 0},       {Key::S, 0, -1, 0},  {Key::Left, -1, 0, 0},
    {Key::Right, 1, 0, 0}, {Key::Up, 0, 1, 0},  {Key::Down, 0, -1, 0},   {Key::U, 0, 0, kLp}, {Key::Z, 0, 0, kLp},
    {Key::I, 0, 0, kHp},   {Key::X, 0, 0, kHp}, {Key::J, 0, 0, kLk},     {Key::C, 0, 0, kLk}, {Key::K, 0, 0, kHk},
    {Key::V, 0, 0, kHk},   {Key::L, 0, 0, kSp}, {Key::Space, 0, 0, kSp},
};

const std::vector<KeyBinding> kPlayer2 = {
    {Key::F, -1, 0, 0},     {Key::H, 1, 0, 0},      {Key::T, 0, 1, 0},
    {Key::G, 0, -1, 0},     {Key::Num1, 0, 0, kLp}, {Key::Num2, 0, 0, kHp},
    {Key::Num3, 0, 0, kLk}, {Key::Num4, 0, 0, kHk}, {Key::Num5, 0, 0, kSp},
};

int clampAxis(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

const std::vector<KeyBinding>& KeyboardInputController::bindings(int player) {
  // Every number except 2 gets player 1's table, whereas the touch controls in poll need exactly
  // 1.
  return player == 2 ? kPlayer2 : kPlayer1;
}

void KeyboardInputController::awake() { latch(); }

engine::StepLatch& KeyboardInputController::latch() {
  const engine::Input* input = &app().input();
  // The latch is bound to one Input object, so a different address forces a new one; whatever the
  // old latch held is dropped with it.
  if (!latch_ || latchInput_ != input) {
    latch_ = std::make_unique<engine::StepLatch>(*input);
    latchInput_ = input;
  }
  return *latch_;
}

InputCommand KeyboardInputController::poll(int player) {
  engine::StepLatch& keys = latch();
  int x = 0;
  int y = 0;
  std::uint8_t buttons = 0;
  for (const KeyBinding& b : bindings(player)) {
    if (!keys.take(b.key)) continue;
    x += b.x;
    y += b.y;
    buttons = static_cast<std::uint8_t>(buttons | b.buttons);
  }
  // Two keys can drive one axis: D and Right sum to 2 and clamp to 1, while A and D cancel to 0.
  InputCommand command = makeCommand(clampAxis(x), clampAxis(y), buttons);
  if (player == 1) {
    if (TouchControls* touch = FightGlobals::getInstance().touchControls.get()) {
      if (touch->isActiveAndEnabled()) {
        const InputCommand t = touch->takeCommand();
        // Touch fills an axis only where the keys left 0, which includes opposite keys cancelling;
        // buttons from both sources combine.
        if (command.x == 0) command.x = t.x;
        if (command.y == 0) command.y = t.y;
        command.buttons = static_cast<std::uint8_t>(command.buttons | t.buttons);
      }
    }
  }
  return command;
}

InputCommand KeyboardInputController::readCommand(FightSim& /*sim*/, int player) { return poll(player); }

}  // namespace fight
