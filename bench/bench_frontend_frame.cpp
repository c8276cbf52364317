// Frame time of a fight drawn at 1280x720 by the SDL front-end, and the
// memory of the windowed game over an empty window. Run under a display
// (xvfb-run) to draw into a real window; without one the off-screen
// renderer is measured, drawing every frame. Every timed benchmark runs 5
// times (run with --benchmark_enable_random_interleaving=true so that load
// weighs on all alike); each run reports p50/p99 milliseconds per frame,
// and the fight frame what it sent to SDL (triangles, batches, texts,
// textures and texture_screens, the screens of pixels those copies cover)
// and `repainted`, the textures painted while measuring (0: still layers
// and art painted once, before).
//
// Each preset is chosen the way a player chooses it (the stored "graphics"
// setting, applied at start-up) and checked to hold while measuring. Two
// fixed floors are measured in the same run, in a bare SDL window of the
// same size and renderer: an empty frame (clear and present), and a
// reference fight frame (one full-screen texture for the backdrop and two
// fighter-sized textures copied over it). Neither depends on what the
// fight frame sends. Memory: processes of this program, in turn, each
// either the windowed game in a fight of the default preset or a bare
// window drawing empty frames, each printing its peak resident set and its
// own anonymous memory; the game's own increment is the difference.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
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
#include "game/config/settings.h"
#include "game/flow/velkan_main_scene.h"
#include "frontend/font_cache.h"
#include "frontend/sdl_system.h"
#include "velkan_build_paths.h"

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

void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

std::string screenName() {
  fight::GameScreen* s = velkan::ScreenSwitcher::currentScreen.get();
  return s ? s->gameObject().name() : std::string();
}

// The windowed game with the stored preset `quality`, taken as a player
// would from the main menu into the first story fight, 200 steps in.
class FightInWindow {
 public:
  explicit FightInWindow(std::int32_t quality) : quality_(quality), preset_(velkan::Settings::presetName(quality)) {
    setenv("SDL_RENDER_VSYNC", "0", 1);
    engine::Log::setStderrEnabled(false);
    frontend::FrontendOptions fo;
    fo.window = true;
    front_ = std::make_unique<frontend::Frontend>(fo);
    engine::AppOptions options;
    options.dataDir = dir_.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    options.seed = 9;
    options.settings.set("server", "http://127.0.0.1:9");
    app_ = std::make_unique<engine::App>(options);
    // The player's stored choice, applied by the start-up as in a real run.
    app_->prefs().setInt(velkan::Settings::GRAPHICS_TAG, quality);
    front_->install(*app_, battle_, velkan::BattleTime::getInstance());
    if (renderer()) renderer()->setFramePacing(false);
    velkan::registerScenes(*app_);
    app_->loadScene("Velkan_Main");
    engine::App& app = *app_;
    app.runUntil([] { return screenName() == "MainMenuScreen"; }, 900);
    app.runFrames(80);
    engine::tapButton(app, "StoryButton");
    app.runUntil([] { return screenName() == "LevelsScreen"; }, 900);
    app.runFrames(80);
    engine::tapButton(app, "Level_101");
    for (int i = 0; i < 30 && !battle_.sim(); ++i) {
      if (engine::isTappable(app, "FightButton")) engine::tapButton(app, "FightButton");
      app.runFrames(60);
    }
    app.runUntil([this] { return battle_.sim() && battle_.sim()->state().step > 200; }, 3000);
  }
  ~FightInWindow() {
    app_.reset();
    front_.reset();
  }
  FightInWindow(const FightInWindow&) = delete;
  FightInWindow& operator=(const FightInWindow&) = delete;

  // Why the fight cannot be measured; empty when it can.
  std::string problem() const {
    if (!battle_.sim()) return "no fight reached";
    if (app_->device().qualityName() != preset_ ||
        (renderer() && frontend::qualityFromName(preset_) != renderer()->quality())) {
      return "the preset " + preset_ + " did not hold: " + app_->device().qualityName();
    }
    return {};
  }
  // One frame, drawn (off screen a frame is only drawn when captured).
  void frame() {
    app_->stepFrame();
    if (renderer() && !renderer()->windowed()) SDL_FreeSurface(renderer()->captureFrame());
  }
  frontend::SdlRenderer* renderer() const { return front_->renderer(); }

 private:
  std::int32_t quality_;
  std::string preset_;
  const engine::ScratchDir dir_{"velkan-bench"};
  const velkan::LiveBattleView battle_;
  std::unique_ptr<frontend::Frontend> front_;
  std::unique_ptr<engine::App> app_;
};

void BM_FightFrame(benchmark::State& state) {
  FightInWindow fight(static_cast<std::int32_t>(state.range(0)));
  if (std::string problem = fight.problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  frontend::SdlRenderer* renderer = fight.renderer();
  std::vector<double> ms;
  frontend::SdlRenderer::FrameStats sum;
  const std::uint64_t paintedBefore = renderer ? renderer->texturesPainted() : 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    fight.frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (renderer) {
      const auto& f = renderer->lastFrameStats();
      sum.triangles += f.triangles;
      sum.batches += f.batches;
      sum.texts += f.texts;
      sum.textures += f.textures;
      sum.texturePixels += f.texturePixels;
    }
  }
  if (std::string problem = fight.problem(); !problem.empty()) {
    state.SkipWithError((problem + " while measuring").c_str());
    return;
  }
  reportPercentiles(state, ms);
  const double frames = static_cast<double>(std::max<std::size_t>(1, ms.size()));
  state.counters["triangles"] = static_cast<double>(sum.triangles) / frames;
  state.counters["batches"] = static_cast<double>(sum.batches) / frames;
  state.counters["texts"] = static_cast<double>(sum.texts) / frames;
  state.counters["textures"] = static_cast<double>(sum.textures) / frames;
  state.counters["texture_screens"] = static_cast<double>(sum.texturePixels) / frames / (1280.0 * 720.0);
  state.counters["repainted"] = renderer ? static_cast<double>(renderer->texturesPainted() - paintedBefore) : 0.0;
  state.counters["windowed"] = renderer && renderer->windowed() ? 1 : 0;
}
// The argument is the quality preset: 0 Fastest, 1 Simple (the default), 2 Fantastic.
BENCHMARK(BM_FightFrame)->Arg(1)->Arg(0)->Arg(2)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMillisecond);

// A bare SDL window as the front-end opens it (same size, same renderer
// flags, vsync off as above).
struct BareWindow {
  frontend::SdlSystem sdl{SDL_INIT_VIDEO};
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  BareWindow() {
    window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_RESIZABLE);
    if (window) {
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
      if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  ~BareWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;
};

// A static texture of `w` x `h` with a little detail in it (a gradient with
// a dark band), as the game's painted layers are.
SDL_Texture* detailTexture(SDL_Renderer* renderer, int w, int h, bool opaque) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inside = opaque || (std::abs(x - w / 2) < w / 3 && y > h / 12);
      const Uint32 a = inside ? 255u : 0u;
      const auto g = static_cast<Uint32>(40 + 150 * y / h);
      const Uint32 band = (x / 16 + y / 16) % 7 == 0 ? 40u : 0u;
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          a << 24 | (g - band) << 16 | (200 - g / 2) << 8 | (90 + band);
    }
  }
  SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// The reference fight frame, a floor that does not depend on what the
// game sends: one full-screen texture (the backdrop) and two
// fighter-sized textures (a fighter stands about 300 x 420 on screen)
// copied over it, in a bare window of the same size and renderer.
void BM_ReferenceFightFrame(benchmark::State& state) {
  setenv("SDL_RENDER_VSYNC", "0", 1);
  const BareWindow w;
  if (!w.renderer) {
    state.SkipWithError("no window");
    return;
  }
  SDL_Texture* backdrop = detailTexture(w.renderer, 1280, 720, true);
  SDL_Texture* fighter = detailTexture(w.renderer, 300, 420, false);
  if (!backdrop || !fighter) {
    state.SkipWithError("no texture");
    return;
  }
  std::vector<double> ms;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopyF(w.renderer, backdrop, nullptr, nullptr);
    // The fighters move a little, as they do in a fight.
    const float sway = static_cast<float>(frame++ % 60);
    const SDL_FRect left{330.0f + sway, 230.0f, 300.0f, 420.0f};
    const SDL_FRect right{650.0f - sway, 230.0f, 300.0f, 420.0f};
    SDL_RenderCopyF(w.renderer, fighter, nullptr, &left);
    SDL_RenderCopyExF(w.renderer, fighter, nullptr, &right, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    SDL_RenderPresent(w.renderer);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  SDL_DestroyTexture(fighter);
  SDL_DestroyTexture(backdrop);
  reportPercentiles(state, ms);
}
BENCHMARK(BM_ReferenceFightFrame)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Clears and presents a bare window `frames` times.
void drawEmptyFrames(const BareWindow& w, int frames) {
  for (int i = 0; i < frames; ++i) {
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderPresent(w.renderer);
  }
}

// Prints this process's peak resident set and own anonymous memory in MB.
void printMemory() { std::printf("%.3f %.3f\n", statusMb("VmHWM:"), statusMb("RssAnon:")); }

// The memory floor, run as `bench_frontend_frame --empty-window-memory`:
// a process that opens only a bare window and draws empty frames.
int emptyWindowMemory() {
  setenv("SDL_RENDER_VSYNC", "0", 1);
  const BareWindow w;
  if (!w.renderer) return 1;
  drawEmptyFrames(w, 600);
  printMemory();
  return 0;
}

// The game's figure, run as `bench_frontend_frame --fight-memory`: the
// windowed game in a fight of the default preset, 600 frames drawn.
int fightMemory() {
  FightInWindow fight(1);
  if (!fight.problem().empty()) return 1;
  for (int i = 0; i < 600; ++i) fight.frame();
  printMemory();
  return 0;
}

// Runs this program with `flag` in a fresh process; false when it failed.
bool childMemory(const char* flag, double& peakMb, double& anonMb) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  const std::string command = "'" + self.string() + "' " + flag;
  FILE* child = popen(command.c_str(), "r");
  if (!child) return false;
  const int read = std::fscanf(child, "%lf %lf", &peakMb, &anonMb);
  return pclose(child) == 0 && read == 2;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// The windowed game's memory over an empty window of the same size and
// renderer: 5 processes of each in turn; medians of both and of the
// increments (the game's own memory).
void BM_MemoryOverEmptyWindow(benchmark::State& state) {
  std::vector<double> gamePeak, gameAnon, emptyPeak, emptyAnon, peakUp, anonUp;
  for (auto _ : state) {
    for (int run = 0; run < 5; ++run) {
      double ep = 0, ea = 0, gp = 0, ga = 0;
      if (!childMemory("--empty-window-memory", ep, ea) || !childMemory("--fight-memory", gp, ga)) {
        state.SkipWithError("a memory process failed");
        return;
      }
      emptyPeak.push_back(ep);
      emptyAnon.push_back(ea);
      gamePeak.push_back(gp);
      gameAnon.push_back(ga);
      peakUp.push_back(gp - ep);
      anonUp.push_back(ga - ea);
    }
  }
  state.counters["runs"] = static_cast<double>(peakUp.size());
  state.counters["game_peak_mb"] = median(gamePeak);
  state.counters["game_anon_mb"] = median(gameAnon);
  state.counters["empty_peak_mb"] = median(emptyPeak);
  state.counters["empty_anon_mb"] = median(emptyAnon);
  state.counters["peak_increment_mb"] = median(peakUp);
  state.counters["anon_increment_mb"] = median(anonUp);
}
BENCHMARK(BM_MemoryOverEmptyWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor of any frame: an empty bare window cleared and presented.
void BM_EmptyFrame(benchmark::State& state) {
  setenv("SDL_RENDER_VSYNC", "0", 1);
  const BareWindow w;
  if (!w.renderer) {
    state.SkipWithError("no window");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderPresent(w.renderer);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  reportPercentiles(state, ms);
}
BENCHMARK(BM_EmptyFrame)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--empty-window-memory") return emptyWindowMemory();
  if (argc == 2 && std::string(argv[1]) == "--fight-memory") return fightMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
