// The frame loop's own overhead: one headless frame over 1000 components
// that do nothing, spread over a small tree the way a menu scene is.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/app.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"

namespace {

struct Idle : engine::Component {
  void update() override { benchmark::DoNotOptimize(this); }
  void fixedUpdate() override { benchmark::DoNotOptimize(this); }
};

void BM_EmptyFrame1000Components(benchmark::State& state) {
  const engine::ScratchDir dataDir("velkan-bench");
  engine::Log::setStderrEnabled(false);
  {
    engine::AppOptions options;
    options.dataDir = dataDir.path();
    options.seed = 1;
    engine::App app(options);
    const int components = static_cast<int>(state.range(0));
    for (int root = 0; root < 10; ++root) {
      auto& r = app.createObject("Root" + std::to_string(root));
      for (int child = 0; child < components / 10; ++child)
        r.createChild("Child" + std::to_string(child)).addComponent<Idle>();
    }
    app.stepFrame();  // starts them all
    for (auto _ : state) app.stepFrame();
    state.SetItemsProcessed(state.iterations() * components);
  }
  engine::Log::setStderrEnabled(true);
}
// Arg(0): the floor, the same frame with no components.
BENCHMARK(BM_EmptyFrame1000Components)->Arg(0)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
