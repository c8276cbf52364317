#pragma once
// BattleAdPort: the framework's one advertising call (the battle HUD's
// interstitial try at the game end) answered by the game's ad controller;
// 8 when there is none. It installs itself only when the framework has no
// ad port and steps aside when it is destroyed.

#include <cstdint>

#include "engine/component.h"
#include "fight/ports/ad_port.h"

namespace velkan {

class BattleAdPort : public engine::Component, public fight::AdPort {
 public:
  static constexpr std::int32_t kNoController = 8;
  int TryShowInterstitial(bool onlyCheck) override;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  bool installed_ = false;
};

}  // namespace velkan
