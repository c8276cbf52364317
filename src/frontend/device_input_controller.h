#pragma once
// DeviceInputController: one person's input in the game, for player 1 or
// player 2: the keys of that player's remappable bindings (latched, so a
// tap shorter than a step counts once), the game controllers and, for
// player 1, the on-screen touch controls, merged into one command. With
// player 2 under computer control every pad drives player 1; with two
// people the first pad is player 1's and the second player 2's. The
// front-end puts it in place of the framework's fixed keyboard tables.

#include <memory>

#include "engine/step_latch.h"
#include "fight/session/input_controller.h"
#include "game/config/control_bindings.h"

namespace frontend {

class DeviceInputController : public fight::InputController {
 public:
  explicit DeviceInputController(velkan::ControlBindings bindings = velkan::ControlBindings::defaults())
      : bindings_(std::move(bindings)) {}

  const velkan::ControlBindings& bindings() const { return bindings_; }
  void setBindings(velkan::ControlBindings bindings) { bindings_ = std::move(bindings); }

  fight::InputCommand readCommand(fight::FightSim& sim, int player) override;
  // This step's command from the devices for player() (1 when unset).
  fight::InputCommand poll();
  // The pad slot this player reads now (Gamepads::kAllPads or an index).
  int padSlot() const;

 protected:
  void awake() override;

 private:
  int seat() const { return player() == 2 ? 2 : 1; }
  velkan::ControlBindings bindings_;
  std::unique_ptr<engine::StepLatch> latch_;
};

}  // namespace frontend
