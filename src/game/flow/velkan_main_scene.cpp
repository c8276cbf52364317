#include "game/flow/velkan_main_scene.h"

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "fight/main/fight_main.h"
#include "game/ads/ad_controller.h"
#include "game/battle/booster_applier.h"
#include "game/flow/fight_result_keeper.h"
#include "game/flow/sync_notice.h"
#include "game/battle/velkan_battle_scene.h"
#include "game/config/velkan_game_config.h"
#include "game/data/db_controller.h"
#include "game/network/booking_controller.h"
#include "game/network/network_util.h"
#include "game/network/profile_controller.h"
#include "game/network/time_manager.h"
#include "game/services/event_controller.h"
#include "game/services/game_notifications_manager.h"
#include "game/services/menu_music.h"
#include "game/services/sound_controller.h"
#include "game/flow/screen_switcher_flow.h"
#include "game/ui/ui_controller.h"
#include "game/config/language_choice.h"
#include "game/flow/velkan_screens.h"

namespace velkan {
namespace {

// A long-lived controller on a root object of its own name that survives
// scene loads.
template <class Controller>
void addController(engine::App& app, std::string name) {
  engine::GameObject& root = app.createObject(std::move(name));
  root.setSurviveSceneLoad(true);
  root.addComponent<Controller>();
}

}  // namespace

void buildVelkanMainScene(engine::App& app) {
  // Start-up order: configuration, database, server clock, profile,
  // reporting, advertising, analytics, sound, local notifications.
  addController<VelkanGameConfig>(app, "VelkanGameConfig");
  addController<DBController>(app, "DBController");
  addController<TimeManager>(app, "TimeManager");
  addController<ProfileController>(app, "ProfileController");
  addController<BookingController>(app, "BookingController");
  addController<AdController>(app, "AdController");
  addController<EventController>(app, "EventController");
  addController<SoundController>(app, "SoundController");
  addController<GameNotificationsManager>(app, "GameNotificationsManager");
  // The framework's online hooks: inert, this game has no online play.
  NetworkUtil::install();

  addController<UIController>(app, "UIController");
  addController<BoosterApplier>(app, "BoosterApplier");
  addController<FightResultKeeper>(app, "FightResultKeeper");
  addController<SyncNotice>(app, "SyncNotice");

  // The menus: the game's screen set, the switcher as the framework's screen
  // flow, and the framework's main object, which makes the menu canvas and
  // opens the main menu at its start.
  installVelkanScreens(fight::FightMain::config().gameGUI);
  ScreenSwitcherFlow::install();
  app.createObject("Velkan_Main").addComponent<fight::FightMain>(true);
  app.createObject("MenuMusic").addComponent<MenuMusic>();
  // The player's language over the framework's English texts.
  LanguageChoice::applyStored(app.prefs(), app.assetsDir() / "lang");
}

void registerScenes(engine::App& app) {
  app.registerScene("Velkan_Main", [](engine::App& a) { buildVelkanMainScene(a); });
  app.registerScene(kBattleSceneName, [](engine::App& a) { buildVelkanBattleScene(a); });
}

}  // namespace velkan
