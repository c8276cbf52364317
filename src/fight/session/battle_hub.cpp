/*
 * Keeps the registration of the live battle driver in the fight globals. Lookup and removal
 * tolerate a missing app or missing globals, which matters during shutdown.
 */
#include "fight/session/battle_hub.h"

#include "engine/app.h"
#include "fight/records/fight_globals.h"

namespace fight {

BattleHub::~BattleHub() {
  if (auto* app = engine::App::currentOrNull()) {
    if (auto* globals = app->singletons().find<FightGlobals>()) {
      // Clears the slot only if it still holds this hub, so destroying an old driver leaves a
      // newer one registered.
      if (globals->battleHub == this) globals->battleHub = nullptr;
    }
  }
}

BattleHub* BattleHub::instance() {
  auto* app = engine::App::currentOrNull();
  if (!app) return nullptr;
  auto* globals = app->singletons().find<FightGlobals>();
  return globals ? globals->battleHub : nullptr;
}

void BattleHub::setInstance(BattleHub* hub) { FightGlobals::getInstance().battleHub = hub; }

void BattleHub::clearInstance(const BattleHub* hub) {
  auto* app = engine::App::currentOrNull();
  if (!app) return;
  if (auto* globals = app->singletons().find<FightGlobals>()) {
    if (globals->battleHub == hub) globals->battleHub = nullptr;
  }
}

}  // namespace fight
