#include "game/network/profile_controller.h"

#include "engine/app.h"
#include "engine/log.h"
#include "engine/singletons.h"
#include "engine/time.h"
#include "game/config/settings.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_achieve.h"
#include "game/data/data_free_modes.h"
#include "game/data/data_heroes.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"

namespace velkan {

void ProfileController::awake() {
  const bool first = instance == nullptr || instance->isDestroyed();
  if (!engine::claimInstance(this, instance)) return;
  if (first) snapshotTime = engine::Time::localNow();
  gameObject().setSurviveSceneLoad(true);
}

void ProfileController::update() {
  if (firstFrameDone_) return;
  firstFrameDone_ = true;
  if (VelkanGameConfig::instance == nullptr || !VelkanGameConfig::instance->loaded()) {
    engine::Log::error("ProfileController: game data not loaded, start-up skipped");
    return;
  }
  runStartUp();
  startLogin();
}

void ProfileController::runStartUp() {
  Settings::getInstance();
  DBController::instance->initTables();
  // Achievements load before heroes: the default hero's first grant posts BUY_HERO, and that
  // post must find the achievement progress in memory to count.
  DataPlayer::getInstance().initData();
  DataAchieve::getInstance().initData();
  DataHeroes::getInstance().initData();
  DataLevels::getInstance().initData();
  DataFreeModes::getInstance().initData();
  DataItems::getInstance().initData();
  startedUp_ = true;
}

void ProfileController::startLogin() {
  // ---- Login starts here (server sync: login, user query, snapshot). ----
}

}  // namespace velkan
