/*
 * Passes the battle's interstitial request on to the ad controller that exists at the moment of
 * the call, and ties the entry in the fight globals to this component's life.
 */
#include "game/battle/battle_ad_port.h"

#include "engine/app.h"
#include "fight/records/fight_globals.h"
#include "game/ads/ad_controller.h"

namespace velkan {

int BattleAdPort::TryShowInterstitial(bool onlyCheck) {
  AdController* ads = AdController::instance;
  return ads ? ads->TryShowInterstitial(onlyCheck) : kNoController;
}

void BattleAdPort::awake() {
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  if (g.ads) return;
  g.ads = this;
  installed_ = true;
}

void BattleAdPort::onDestroy() {
  if (!installed_) return;
  // At teardown either lookup may give null, and then no pointer is left to clear.
  if (auto* app = engine::App::currentOrNull()) {
    if (auto* g = app->singletons().find<fight::FightGlobals>()) {
      if (g->ads == this) g->ads = nullptr;
    }
  }
  installed_ = false;
}

}  // namespace velkan
