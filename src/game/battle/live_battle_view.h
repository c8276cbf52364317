// LiveBattleView: the BattleView of whatever battle is running: the
// simulation of player 1's fighter, the camera of the battle driver and the
// pause screen of its HUD; outside a fight, the replay being played (if
// any), seen without a battle camera.
#pragma once

#include "game/battle/battle_view.h"

namespace velkan {

class LiveBattleView final : public BattleView {
 public:
  const fight::FightSim* sim() const override;
  std::optional<fight::CameraView> camera() const override;
  int costume(int player) const override;
  bool pauseScreenShown() const override;
};

}  // namespace velkan
