/*
 * Looks the instance up in the current App's singletons on each call.
 */
#include "game/data/store_events.h"

#include "engine/app.h"

namespace velkan {

StoreEvents& StoreEvents::getInstance() { return engine::App::current().singletons().get<StoreEvents>(); }

}  // namespace velkan
