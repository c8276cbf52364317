/*
 * Each update shows or hides the touch controls to match the battle's state and a stored
 * preference, which counts as on when it was never set.
 */
#include "fight/session/touch_controls_bridge.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "fight/session/battle_hub.h"
#include "fight/records/fight_globals.h"
#include "fight/session/touch_controls.h"

namespace fight {

bool TouchControlsBridge::shouldShow(const BattleHub* hub) {
  if (!hub) return false;
  return hub->battleGUI() != nullptr && !hub->isPaused() && hub->gameRunning() &&
         hub->gameState() != BattleState::Paused;
}

void TouchControlsBridge::update() {
  TouchControls* controls = FightGlobals::getInstance().touchControls.get();
  if (!controls) return;
  const bool show = shouldShow(BattleHub::instance()) && app().prefs().getInt(kShowPref, 1) != 0;
  // Switches only on a change; hiding also runs TouchControl's onDisable, which drops held input.
  if (controls->gameObject().activeSelf() != show) controls->gameObject().setActive(show);
}

}  // namespace fight
