// Frame time of a fight drawn at 1280x720 by the SDL front-end, and the
// peak memory of the windowed game. Run under a display (xvfb-run) to draw
// into a real window; without one the off-screen renderer is measured,
// drawing every frame. Reported counters: p50/p99 milliseconds per frame
// and the peak resident set in MB (which, under Xvfb, includes the shared
// pages of the software GL driver).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "engine/ui/ui_tap.h"
#include "fight/sim/fight_sim.h"
#include "fight/ports/game_screen.h"
#include "engine/game_object.h"
#include "frontend/fight_view.h"
#include "frontend/frontend.h"
#include "frontend/sdl_renderer.h"
#include "game/battle/battle_time.h"
#include "game/battle/live_battle_view.h"
#include "game/flow/screen_switcher.h"
#include "game/flow/velkan_main_scene.h"

namespace {

// A /proc/self/status figure ("VmHWM:" peak resident, "RssAnon:" the
// process's own memory now) in MB.
double statusMb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  }
  return 0.0;
}

std::string screenName() {
  fight::GameScreen* s = velkan::ScreenSwitcher::currentScreen.get();
  return s ? s->gameObject().name() : std::string();
}

void BM_FightFrame(benchmark::State& state) {
  setenv("SDL_RENDER_VSYNC", "0", 1);
  engine::Log::setStderrEnabled(false);
  const engine::ScratchDir dir("velkan-bench");
  {
    frontend::FrontendOptions fo;
    fo.window = true;
    frontend::Frontend front(fo);
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    options.seed = 9;
    options.settings.set("server", "http://127.0.0.1:9");
    const velkan::LiveBattleView battle;
    engine::App app(options);
    front.install(app, battle, velkan::BattleTime::getInstance());
    app.device().setQualityLevel(static_cast<int>(state.range(0)));
    frontend::SdlRenderer* renderer = front.renderer();
    if (renderer) renderer->setFramePacing(false);
    velkan::registerScenes(app);
    app.loadScene("Velkan_Main");
    app.runUntil([] { return screenName() == "MainMenuScreen"; }, 900);
    app.runFrames(80);
    engine::tapButton(app, "StoryButton");
    app.runUntil([] { return screenName() == "LevelsScreen"; }, 900);
    app.runFrames(80);
    engine::tapButton(app, "Level_101");
    for (int i = 0; i < 30 && !battle.sim(); ++i) {
      if (engine::isTappable(app, "FightButton")) engine::tapButton(app, "FightButton");
      app.runFrames(60);
    }
    app.runUntil([&battle] { return battle.sim() && battle.sim()->state().step > 200; }, 3000);
    if (!battle.sim()) {
      state.SkipWithError("no fight reached");
      return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      app.stepFrame();
      // Off screen a frame is only drawn when captured: capture every one.
      if (renderer && !renderer->windowed()) SDL_FreeSurface(renderer->captureFrame());
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
      state.counters["p50_ms"] = ms[ms.size() / 2];
      state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    state.counters["windowed"] = renderer && renderer->windowed() ? 1 : 0;
    state.counters["peak_rss_mb"] = statusMb("VmHWM:");
    state.counters["anon_rss_mb"] = statusMb("RssAnon:");
  }
}
// The argument is the quality preset: 0 Fastest, 1 Simple, 2 Fantastic.
BENCHMARK(BM_FightFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
