#include "game/data/game_stores.h"

#include "game/config/settings.h"
#include "game/data/data_achieve.h"
#include "game/data/data_free_modes.h"
#include "game/data/data_heroes.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"

namespace velkan {

void startGameStores() {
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
}

}  // namespace velkan
