/*
 * Fetches the DataFreeModes instance held by the current App's singletons.
 */
#include "game/data/data_free_modes.h"

#include "engine/app.h"

namespace velkan {

DataFreeModes& DataFreeModes::getInstance() { return engine::App::current().singletons().get<DataFreeModes>(); }

}  // namespace velkan
