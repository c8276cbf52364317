// Cold start to the first main-menu frame, headless, on a fresh data
// directory: the App (log, preferences, device, resources), the menu scene
// with every long-lived controller, the game data and fighters read, the
// database made, and frames stepped until the main menu's Story button is on
// screen. Goal: under 100 ms (phone platforms ask a launch to show its first
// frame within 400 ms). The server address points at a closed local port, so
// the login fails at once instead of waiting. Peak memory of the process is
// reported as a counter.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/app_options.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "game/flow/velkan_main_scene.h"
#include "velkan_build_paths.h"

namespace {

using engine::ScratchDir;

bool mainMenuShown(const engine::App& app) {
  const engine::GameObject* story = app.findByName("StoryButton");
  return story != nullptr && story->activeInHierarchy();
}

void BM_ColdStartToMainMenu(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  ScratchDir dir;
  int run = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path data = dir / ("run" + std::to_string(run++));
    engine::AppOptions options;
    options.dataDir = data;
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    options.headless = true;
    options.seed = 1;
    options.settings.set("server", "http://127.0.0.1:9");
    state.ResumeTiming();

    auto app = std::make_unique<engine::App>(options);
    velkan::registerScenes(*app);
    app->loadScene("Velkan_Main");
    if (!app->runUntil([&] { return mainMenuShown(*app); }, 10000)) {
      state.SkipWithError("the main menu never showed");
      break;
    }
    frames = app->frameCount();

    state.PauseTiming();
    app.reset();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ColdStartToMainMenu)->Unit(benchmark::kMillisecond);

// The floor of the start above: an App with the same options and an empty scene, to its
// first frame (the engine's own start-up, no game).
void BM_EmptyAppFirstFrame(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  ScratchDir dir;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path data = dir / ("run" + std::to_string(run++));
    engine::AppOptions options;
    options.dataDir = data;
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    options.headless = true;
    options.seed = 1;
    options.settings.set("server", "http://127.0.0.1:9");
    state.ResumeTiming();
    auto app = std::make_unique<engine::App>(options);
    app->stepFrame();
    state.PauseTiming();
    app.reset();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyAppFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
