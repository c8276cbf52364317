/*
 * Builds one player's command in a fixed priority: keys first, then pads, then touch for seat 1. A
 * later source sets an axis only while that axis is still 0, whereas the buttons of each source
 * are ORed together. readCommand() ignores its arguments and goes through poll().
 */
#include "frontend/device_input_controller.h"

#include "engine/app.h"
#include "fight/main/fight_main.h"
#include "fight/records/fight_globals.h"
#include "fight/session/touch_controls.h"
#include "frontend/gamepads.h"

namespace frontend {

void DeviceInputController::awake() { latch_ = std::make_unique<engine::StepLatch>(app().input()); }

int DeviceInputController::padSlot() const {
  const bool twoPeople = !fight::FightMain::isCPU(1) && !fight::FightMain::isCPU(2);
  // With a computer player in either seat, seat 2 would read index 0.
  if (!twoPeople) return seat() == 1 ? Gamepads::kAllPads : 0;
  return seat() - 1;
}

fight::InputCommand DeviceInputController::poll() {
  // poll() can be reached before awake() has made the latch, so it makes one itself.
  if (!latch_) latch_ = std::make_unique<engine::StepLatch>(app().input());
  fight::InputCommand command = bindings_.keyCommand(seat(), [this](engine::Key k) { return latch_->take(k); });
  auto merge = [&command](const fight::InputCommand& other) {
    if (command.x == 0) command.x = other.x;
    if (command.y == 0) command.y = other.y;
    command.buttons = static_cast<std::uint8_t>(command.buttons | other.buttons);
  };
  if (Gamepads* pads = Gamepads::active()) merge(bindings_.padCommand(seat(), pads->takeHeld(padSlot())));
  if (seat() == 1) {
    if (fight::TouchControls* touch = fight::FightGlobals::getInstance().touchControls.get()) {
      if (touch->isActiveAndEnabled()) merge(touch->takeCommand());
    }
  }
  return command;
}

fight::InputCommand DeviceInputController::readCommand(fight::FightSim& /*sim*/, int /*player*/) { return poll(); }

}  // namespace frontend
