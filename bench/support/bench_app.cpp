/*
 * Builds the App that the database benchmarks run on; the caller owns it and starts the stores
 * once this has returned.
 */
#include "bench/support/bench_app.h"

#include "engine/game_object.h"
#include "game/config/velkan_game_config.h"
#include "game/data/db_controller.h"
#include "velkan_build_paths.h"

namespace bench_support {

std::unique_ptr<engine::App> openDataApp(const std::filesystem::path& dataDir, engine::AppOptions options) {
  // These three fields replace whatever the caller set; options is a by-value copy, so the
  // caller's own object keeps its values.
  options.dataDir = dataDir;
  options.assetsDir = VELKAN_SOURCE_ASSETS;
  options.seed = 1;
  auto app = std::make_unique<engine::App>(options);
  engine::GameObject& root = app->createObject("Main");
  root.addComponent<velkan::VelkanGameConfig>();
  root.addComponent<velkan::DBController>();
  return app;
}

}  // namespace bench_support
