// BattleView: the fight in progress as the front-end draws it: the running
// simulation, the camera it is seen through and whether the pause screen is
// up. The game hands one to the front-end at start-up (LiveBattleView reads
// the live battle), so the front-end never looks the battle up itself.
#pragma once

#include <optional>

#include "fight/battle_view/battle_camera.h"

namespace fight {
class FightSim;
}

namespace velkan {

class BattleView {
 public:
  virtual ~BattleView() = default;

  // The running fight's simulation, or nullptr outside a fight.
  virtual const fight::FightSim* sim() const = 0;
  // The battle camera's view, when the running battle has a camera.
  virtual std::optional<fight::CameraView> camera() const = 0;
  // The costume player 1 or 2 wears, -1 for the fighter's own colours.
  virtual int costume(int player) const = 0;
  // True while the battle's pause screen is up (it then owns the time scale).
  virtual bool pauseScreenShown() const = 0;
};

}  // namespace velkan
