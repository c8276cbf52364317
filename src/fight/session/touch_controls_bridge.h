#pragma once
// TouchControlsBridge: shows the touch controls only while a fight runs and
// is not paused. Every frame it reads the battle driver's instance, its
// battle HUD, isPaused(), gameRunning and gameState (compared with Paused);
// without a driver (the menus) the controls stay hidden. On a device nobody
// has touched yet (a desktop with keys and mouse) they stay hidden too, so
// they never cover the fighters there. A player can hide them for good:
// the stored preference kShowPref = 0 keeps them hidden (1, the default,
// shows them as above).

#include "engine/component.h"

namespace fight {

class BattleHub;

class TouchControlsBridge : public engine::Component {
 public:
  static constexpr const char* kShowPref = "touch_controls";

  // Whether the controls should show for this driver state.
  static bool shouldShow(const BattleHub* hub);

 protected:
  void update() override;
};

}  // namespace fight
