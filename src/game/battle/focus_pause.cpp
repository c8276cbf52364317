/*
 * Compares the input's count of focus losses with the last one seen and presses the HUD's pause
 * when it has changed.
 */
#include "game/battle/focus_pause.h"

#include "engine/app.h"
#include "engine/input.h"
#include "engine/log.h"
#include "fight/battle_view/battle_gui.h"
#include "game/battle/velkan_battle.h"

namespace velkan {

void FocusPause::awake() { seen_ = app().input().focusLossCount(); }

void FocusPause::update() {
  const std::uint64_t losses = app().input().focusLossCount();
  if (losses == seen_) return;
  // Taken over before the checks below, so a loss outside a running fight is dropped and cannot
  // pause a later one.
  seen_ = losses;
  VelkanBattle* battle = VelkanBattle::instance;
  if (!battle || !battle->gameRunning() || battle->isPaused()) return;
  fight::BattleGUI* hud = battle->battleGUI();
  if (!hud) return;
  engine::Log::info("Fight paused: the window lost its focus");
  hud->pressPause();
}

}  // namespace velkan
