// Whole fights through the real battle scene, as velkan-sim runs them
// (velkan-sim --fights N --seed 1): wall time per fight and simulated steps
// per second. Goal: a three-round fight in under 100 ms of wall time, over a
// thousand times faster than real time.
//
// The floor of a battle-scene step, measured in the same run: the bare
// simulation of the same fight (the same heroes, stage, seeds and fuzzy AI
// at the same difficulty on both sides, no scene, no engine objects).
// BM_SceneStepVsBare reports both per-step figures and their ratio in wall
// time, and the same in the main thread's processor time (cpu_*), which
// leaves out waits for the disk and the time other programs hold the
// processor on a shared machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/records/roster.h"
#include "fight/sim/bare_match.h"
#include "game/battle/battle_sim_runner.h"
#include "velkan_build_paths.h"

namespace {

constexpr std::int32_t kFights = 10;

struct Run {
  double wallMs = 0.0;
  double cpuMs = 0.0;
  std::int64_t steps = 0;
  std::int64_t fights = 0;
};

// velkan-sim's default fight: hero 1 against hero 2 on stage 1, both AIs
// very hard, seed 1.
Run sceneFights(std::int32_t fights) {
  const engine::ScratchDir dir("velkan-bench-sim");
  velkan::BattleSimOptions options;
  options.fights = fights;
  options.seed = 1;
  options.dataDir = dir.path();
  velkan::BattleSimRunner runner(options);
  const velkan::BattleSimSummary summary = runner.run();
  return {summary.wallMs, summary.cpuMs, summary.steps, summary.fights};
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

const fight::Roster& roster() {
  static const fight::Roster r = [] {
    std::vector<std::string> problems;
    return fight::Roster::load(VELKAN_SOURCE_ASSETS, problems);
  }();
  return r;
}

// The same fights in the bare simulation.
Run bareFights(std::int32_t fights) {
  fight::FightSim sim(*roster().fighter(1), *roster().fighter(2), *roster().stage(1));
  const fight::FuzzyAiLogic ai(roster().ruleSet(13), fight::AiDifficulty::VeryHard, fight::AiBehaviour::Balanced);
  Run run;
  const double cpu0 = threadCpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  for (std::int32_t i = 0; i < fights; ++i) {
    sim.reset(static_cast<std::uint64_t>(1 + i));
    const fight::BareMatchResult r =
        fight::BareMatch(sim, {}).run([&](fight::FightSim& s, int p) { return ai.decide(s, p); },
                                      [&](fight::FightSim& s, int p) { return ai.decide(s, p); });
    run.steps += r.steps;
    ++run.fights;
  }
  run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  run.cpuMs = threadCpuMs() - cpu0;
  return run;
}

double usPerStep(const Run& r) { return r.steps > 0 ? r.wallMs * 1000.0 / static_cast<double>(r.steps) : 0.0; }
double cpuUsPerStep(const Run& r) { return r.steps > 0 ? r.cpuMs * 1000.0 / static_cast<double>(r.steps) : 0.0; }

void BM_SimFights(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  Run total;
  for (auto _ : state) {
    const Run r = sceneFights(static_cast<std::int32_t>(state.range(0)));
    total.wallMs += r.wallMs;
    total.steps += r.steps;
    total.fights += r.fights;
    benchmark::DoNotOptimize(r.steps);
  }
  state.counters["ms_per_fight"] = total.fights > 0 ? total.wallMs / static_cast<double>(total.fights) : 0.0;
  state.counters["steps_per_second"] =
      total.wallMs > 0.0 ? static_cast<double>(total.steps) / (total.wallMs / 1000.0) : 0.0;
  // Simulated seconds per wall second (60 steps are one simulated second).
  state.counters["times_real_time"] =
      total.wallMs > 0.0 ? static_cast<double>(total.steps) / 60.0 / (total.wallMs / 1000.0) : 0.0;
}
BENCHMARK(BM_SimFights)->Arg(kFights)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// One battle-scene step against one bare step of the same fights, in turn
// (scene, bare, scene, bare) so that the machine's load weighs on both.
void BM_SceneStepVsBare(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  Run scene;
  Run bare;
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      const Run s = sceneFights(kFights);
      const Run b = bareFights(kFights);
      scene.wallMs += s.wallMs;
      scene.cpuMs += s.cpuMs;
      scene.steps += s.steps;
      bare.wallMs += b.wallMs;
      bare.cpuMs += b.cpuMs;
      bare.steps += b.steps;
    }
  }
  const double sceneUs = usPerStep(scene);
  const double bareUs = usPerStep(bare);
  state.counters["scene_us_per_step"] = sceneUs;
  state.counters["bare_us_per_step"] = bareUs;
  state.counters["ratio"] = bareUs > 0.0 ? sceneUs / bareUs : 0.0;
  const double sceneCpuUs = cpuUsPerStep(scene);
  const double bareCpuUs = cpuUsPerStep(bare);
  state.counters["scene_cpu_us_per_step"] = sceneCpuUs;
  state.counters["bare_cpu_us_per_step"] = bareCpuUs;
  state.counters["cpu_ratio"] = bareCpuUs > 0.0 ? sceneCpuUs / bareCpuUs : 0.0;
}
BENCHMARK(BM_SceneStepVsBare)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
