#pragma once
// DeviceInputController: player 1's human input in the game: the keys of
// the remappable KeyBindings (latched, so a tap shorter than a step counts
// once), the game controllers and the on-screen touch controls, merged into
// one command. The front-end puts it in place of the framework's fixed
// keyboard table on player 1's seat.

#include <memory>

#include "engine/step_latch.h"
#include "fight/session/input_controller.h"
#include "frontend/key_bindings.h"

namespace frontend {

class DeviceInputController : public fight::InputController {
 public:
  explicit DeviceInputController(KeyBindings bindings = KeyBindings::defaults()) : bindings_(std::move(bindings)) {}

  const KeyBindings& bindings() const { return bindings_; }
  void setBindings(KeyBindings bindings) { bindings_ = std::move(bindings); }

  fight::InputCommand readCommand(fight::FightSim& sim, int player) override;
  // This step's command from the devices.
  fight::InputCommand poll();

 protected:
  void awake() override;

 private:
  KeyBindings bindings_;
  std::unique_ptr<engine::StepLatch> latch_;
};

}  // namespace frontend
