// Frame time of a fight drawn at 1280x720 by the SDL front-end, and the
// peak memory of the windowed game. Run under a display (xvfb-run) to draw
// into a real window; without one the off-screen renderer is measured,
// drawing every frame. Reported counters: p50/p99 milliseconds per frame
// and the peak resident set in MB (which, under Xvfb, includes the shared
// pages of the software GL driver); per fight frame what it sent to SDL
// (triangles, batches, texts, textures and texture_screens, the screens of
// pixels those copies cover) and `repainted`, the textures painted while
// measuring (0: the stage's still layers and the art were painted once,
// before).
//
// Each preset is chosen the way a player chooses it (the stored "graphics"
// setting, applied at start-up) and checked to hold while measuring. Two
// floors are measured in the same run, in a bare SDL window of the same
// size and renderer: an empty frame (clear and present), and a frame that
// sends what the fight frame of that preset sent (its triangles, in as
// many batches, over one screen of fill, its text lines and its texture
// copies over as many pixels). The memory floor is a process of this
// program that only opens the bare window and draws empty frames; the
// default preset runs first, so its peak is that of a process that ran
// nothing else.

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

// What the fight frame of each preset sent to SDL, for its floor.
frontend::SdlRenderer::FrameStats gFightStats[3];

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
    // The player's stored choice, applied by the start-up as in a real run.
    const auto quality = static_cast<std::int32_t>(state.range(0));
    app.prefs().setInt(velkan::Settings::GRAPHICS_TAG, quality);
    const std::string preset = velkan::Settings::presetName(quality);
    front.install(app, battle, velkan::BattleTime::getInstance());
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
    if (app.device().qualityName() != preset) {
      state.SkipWithError(("the preset " + preset + " did not hold: " + app.device().qualityName()).c_str());
      return;
    }
    std::vector<double> ms;
    frontend::SdlRenderer::FrameStats sum;
    const std::uint64_t paintedBefore = renderer ? renderer->texturesPainted() : 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      app.stepFrame();
      // Off screen a frame is only drawn when captured: capture every one.
      if (renderer && !renderer->windowed()) SDL_FreeSurface(renderer->captureFrame());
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
    if (app.device().qualityName() != preset ||
        (renderer && frontend::qualityFromName(preset) != renderer->quality())) {
      state.SkipWithError(("the preset " + preset + " did not hold while measuring").c_str());
      return;
    }
    reportPercentiles(state, ms);
    const std::size_t frames = std::max<std::size_t>(1, ms.size());
    frontend::SdlRenderer::FrameStats& mean = gFightStats[std::clamp(quality, 0, 2)];
    mean = {sum.triangles / frames, sum.batches / frames, sum.texts / frames, sum.textures / frames,
            sum.texturePixels / frames};
    state.counters["triangles"] = static_cast<double>(mean.triangles);
    state.counters["batches"] = static_cast<double>(mean.batches);
    state.counters["texts"] = static_cast<double>(mean.texts);
    state.counters["textures"] = static_cast<double>(mean.textures);
    state.counters["texture_screens"] = static_cast<double>(mean.texturePixels) / (1280.0 * 720.0);
    state.counters["repainted"] = renderer ? static_cast<double>(renderer->texturesPainted() - paintedBefore) : 0.0;
    state.counters["windowed"] = renderer && renderer->windowed() ? 1 : 0;
    state.counters["peak_rss_mb"] = statusMb("VmHWM:");
    state.counters["anon_rss_mb"] = statusMb("RssAnon:");
  }
}
// The argument is the quality preset: 0 Fastest, 1 Simple, 2 Fantastic.
// The default preset (Simple) first, so its peak memory is that of a
// process that has run only it.
BENCHMARK(BM_FightFrame)->Arg(1)->Arg(0)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond);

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

// `count` triangles in a grid of equal cells over the whole window (one
// screen of fill in all), in `batches` geometry calls.
void gridTriangles(std::size_t count, std::size_t batches, std::vector<std::vector<SDL_Vertex>>& out) {
  out.assign(std::max<std::size_t>(1, batches), {});
  const std::size_t cells = std::max<std::size_t>(1, (count + 1) / 2);
  const auto cols = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(cells) * 16.0 / 9.0)));
  const std::size_t rows = (cells + cols - 1) / cols;
  const float w = 1280.0f / static_cast<float>(cols);
  const float h = 720.0f / static_cast<float>(rows);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t cell = i / 2;
    const float x = static_cast<float>(cell % cols) * w;
    const float y = static_cast<float>(cell / cols) * h;
    const SDL_Color c{static_cast<Uint8>(40 + i % 200), 90, static_cast<Uint8>(200 - i % 150), 230};
    std::vector<SDL_Vertex>& batch = out[i * out.size() / std::max<std::size_t>(1, count)];
    if (i % 2 == 0) {
      batch.push_back({{x, y}, c, {0, 0}});
      batch.push_back({{x + w, y}, c, {0, 0}});
      batch.push_back({{x, y + h}, c, {0, 0}});
    } else {
      batch.push_back({{x + w, y}, c, {0, 0}});
      batch.push_back({{x + w, y + h}, c, {0, 0}});
      batch.push_back({{x, y + h}, c, {0, 0}});
    }
  }
}

// The floor of a fight frame of preset range(0) (measured above in the
// same run): its triangles, text lines and texture copies, drawn bare.
void BM_FloorFrame(benchmark::State& state) {
  setenv("SDL_RENDER_VSYNC", "0", 1);
  const frontend::SdlRenderer::FrameStats stats = gFightStats[std::clamp(static_cast<int>(state.range(0)), 0, 2)];
  if (stats.triangles == 0) {
    state.SkipWithError("the fight frame of this preset was not measured first");
    return;
  }
  const BareWindow w;
  if (!w.renderer) {
    state.SkipWithError("no window");
    return;
  }
  frontend::FontCache fonts;
  std::vector<std::vector<SDL_Vertex>> batches;
  gridTriangles(stats.triangles, stats.batches, batches);
  SDL_Texture* text = nullptr;
  if (TTF_Font* font = fonts.font(22)) {
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Round 1 99", SDL_Color{255, 255, 255, 255})) {
      text = SDL_CreateTextureFromSurface(w.renderer, s);
      SDL_FreeSurface(s);
    }
  }
  SDL_Texture* art = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 128, 128);
  SDL_SetTextureBlendMode(art, SDL_BLENDMODE_BLEND);
  // Each copy as large as the fight frame's copies were on average.
  const double copyArea = stats.textures ? static_cast<double>(stats.texturePixels) / stats.textures : 0.0;
  const float copyW = static_cast<float>(std::min(1280.0, std::sqrt(copyArea * 16.0 / 9.0)));
  const float copyH = copyW > 0.0f ? static_cast<float>(std::min(720.0, copyArea / copyW)) : 0.0f;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    for (const auto& b : batches) {
      if (!b.empty()) SDL_RenderGeometry(w.renderer, nullptr, b.data(), static_cast<int>(b.size()), nullptr, 0);
    }
    for (std::size_t i = 0; i < stats.texts && text; ++i) {
      const SDL_FRect d{static_cast<float>(i * 37 % 1100), static_cast<float>(i * 53 % 680), 110.0f, 26.0f};
      SDL_RenderCopyF(w.renderer, text, nullptr, &d);
    }
    for (std::size_t i = 0; i < stats.textures && art; ++i) {
      const SDL_FRect d{static_cast<float>(i * 71 % 1100) * (1280.0f - copyW) / 1280.0f,
                        static_cast<float>(i * 29 % 560) * (720.0f - copyH) / 720.0f, copyW, copyH};
      SDL_RenderCopyF(w.renderer, art, nullptr, &d);
    }
    SDL_RenderPresent(w.renderer);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (art) SDL_DestroyTexture(art);
  if (text) SDL_DestroyTexture(text);
  reportPercentiles(state, ms);
}
BENCHMARK(BM_FloorFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond);

// Clears and presents a bare window `frames` times.
void drawEmptyFrames(const BareWindow& w, int frames) {
  for (int i = 0; i < frames; ++i) {
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderPresent(w.renderer);
  }
}

// The memory floor, run as `bench_frontend_frame --empty-window-memory`:
// a process that opens only a bare window and draws empty frames prints
// its peak resident set and its own anonymous memory in MB.
int emptyWindowMemory() {
  setenv("SDL_RENDER_VSYNC", "0", 1);
  const BareWindow w;
  if (!w.renderer) return 1;
  drawEmptyFrames(w, 600);
  std::printf("%.3f %.3f\n", statusMb("VmHWM:"), statusMb("RssAnon:"));
  return 0;
}

// The memory floor measured in a fresh process of this program (the peak
// of this one is the fight's); false when it could not be run.
bool measureEmptyWindowMemory(double& peakMb, double& anonMb) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  const std::string command = "'" + self.string() + "' --empty-window-memory";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return false;
  const int read = std::fscanf(child, "%lf %lf", &peakMb, &anonMb);
  return pclose(child) == 0 && read == 2;
}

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
  double peakMb = 0.0;
  double anonMb = 0.0;
  if (measureEmptyWindowMemory(peakMb, anonMb)) {
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["anon_rss_mb"] = anonMb;
  }
}
BENCHMARK(BM_EmptyFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--empty-window-memory") return emptyWindowMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
