#pragma once
// TouchControlsBridge: shows the touch controls only while a fight runs and
// is not paused. Every frame it reads the battle driver's instance, its
// battle HUD, isPaused(), gameRunning and gameState (compared with Paused);
// without a driver (the menus) the controls stay hidden. The stored
// preference kShowPref decides the rest: 1 (the default, "shown") shows
// them in every fight, whatever device the player uses (a mouse presses
// them too); 0 ("hidden") keeps them hidden.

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
