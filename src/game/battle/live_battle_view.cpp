/*
 * Answers each query by looking up the running battle anew, so no pointer to a fighter, camera or
 * HUD is kept between calls. Every lookup can come back empty, and each method then has its own
 * answer for "nothing there".
 */
#include "game/battle/live_battle_view.h"

#include "fight/battle_view/battle_gui.h"
#include "fight/session/battle_hub.h"
#include "fight/session/fight_session.h"
#include "fight/session/fighter_controller.h"
#include "game/battle/replay_player.h"
#include "game/battle/velkan_battle.h"

namespace velkan {

namespace {

fight::FighterController* fighterOf(int player) {
  fight::BattleHub* hub = fight::BattleHub::instance();
  return hub ? hub->GetFighter(player) : nullptr;
}

}  // namespace

const fight::FightSim* LiveBattleView::sim() const {
  fight::FighterController* one = fighterOf(1);
  // The replay is the fallback: a live session of player 1 takes precedence over a replay player
  // that exists at the same time.
  if (!one || !one->session()) return ReplayPlayer::instance ? ReplayPlayer::instance->sim() : nullptr;
  return &one->session()->sim();
}

int LiveBattleView::costume(int player) const {
  fight::FighterController* controller = fighterOf(player);
  // -1 stands for no such fighter, as outside a fight.
  return controller ? controller->costume() : -1;
}

std::optional<fight::CameraView> LiveBattleView::camera() const {
  if (VelkanBattle* battle = VelkanBattle::instance) {
    if (fight::BattleCamera* camera = battle->cameraScript.get()) return camera->view();
  }
  return std::nullopt;
}

bool LiveBattleView::pauseScreenShown() const {
  fight::BattleHub* hub = fight::BattleHub::instance();
  fight::BattleGUI* hud = hub ? hub->battleGUI() : nullptr;
  return hud && hud->pauseScreenShown();
}

}  // namespace velkan
