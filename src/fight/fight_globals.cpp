/*
 * Looks up the shared FightGlobals through the current app's singletons on every call.
 */
#include "fight/fight_globals.h"

#include "engine/app.h"

namespace fight {

FightGlobals& FightGlobals::getInstance() { return engine::App::current().singletons().get<FightGlobals>(); }

}  // namespace fight
