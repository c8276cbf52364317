// The game's data layer as the benchmarks open it: an App on `dataDir` with
// the shipped assets (seed 1) and a "Main" object holding the game config and
// the database controller, so the database is opened and checked. `options`
// carries what a benchmark sets itself (headless frames, settings); the data
// directory, assets and seed are filled in. The stores are not started: a
// benchmark calls velkan::startGameStores() once its data is in place.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/app.h"
#include "engine/app_options.h"

namespace bench_support {

std::unique_ptr<engine::App> openDataApp(const std::filesystem::path& dataDir, engine::AppOptions options = {});

}  // namespace bench_support
