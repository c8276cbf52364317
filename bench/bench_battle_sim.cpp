// Whole fights through the real battle scene, as velkan-sim runs them
// (velkan-sim --fights N --seed 1): wall time per fight and simulated steps
// per second. Goal: a three-round fight in under 100 ms of wall time, over a
// thousand times faster than real time.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/log.h"
#include "game/battle/battle_sim_runner.h"

namespace {

void BM_SimFights(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  velkan::BattleSimOptions options;
  options.fights = static_cast<std::int32_t>(state.range(0));
  options.seed = 1;
  double wallMs = 0.0;
  std::int64_t steps = 0;
  std::int64_t fights = 0;
  for (auto _ : state) {
    velkan::BattleSimRunner runner(options);
    const velkan::BattleSimSummary summary = runner.run();
    wallMs += summary.wallMs;
    steps += summary.steps;
    fights += summary.fights;
    benchmark::DoNotOptimize(summary.steps);
  }
  state.counters["ms_per_fight"] = fights > 0 ? wallMs / static_cast<double>(fights) : 0.0;
  state.counters["steps_per_second"] = wallMs > 0.0 ? static_cast<double>(steps) / (wallMs / 1000.0) : 0.0;
  // Simulated seconds per wall second (60 steps are one simulated second).
  state.counters["times_real_time"] = wallMs > 0.0 ? static_cast<double>(steps) / 60.0 / (wallMs / 1000.0) : 0.0;
}
BENCHMARK(BM_SimFights)->Arg(10)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
