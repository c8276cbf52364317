// One fixed step of a fight: both fuzzy AIs decide, then the fair step runs
// with both projectiles in flight. Goal: well under 10 microseconds, so
// that eight re-simulated steps fit many times into one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "fight/sim/bare_match.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/records/roster.h"
#include "velkan_build_paths.h"

namespace {

using namespace fight;

const Roster& roster() {
  static const Roster r = [] {
    std::vector<std::string> problems;
    return Roster::load(VELKAN_SOURCE_ASSETS, problems);
  }();
  return r;
}

// A fight a little way in, with both fighters' projectiles in flight.
FightState projectilesInFlight(FightSim& sim) {
  sim.reset(11);
  FightState s = sim.state();
  s.fighters[0].x = -320;
  s.fighters[1].x = 320;
  sim.restore(s);
  sim.step(makeCommand(0, 0, buttonBit(Button::Special)), makeCommand(0, 0, buttonBit(Button::Special)));
  for (int i = 0; i < 16 && !(sim.projectile(1).inFlight() && sim.projectile(2).inFlight()); ++i) sim.step({}, {});
  return sim.state();
}

void BM_FightStepWithFuzzyAis(benchmark::State& state) {
  const FighterData& a = *roster().fighter(1);
  const FighterData& b = *roster().fighter(5);
  FightSim sim(a, b, *roster().stage(1));
  const FuzzyAiLogic ai1(roster().ruleSet(13), AiDifficulty::VeryHard, AiBehaviour::Balanced);
  const FuzzyAiLogic ai2(roster().ruleSet(52), AiDifficulty::Hard, AiBehaviour::Defensive);
  const FightState start = projectilesInFlight(sim);
  if (!sim.projectile(1).inFlight() || !sim.projectile(2).inFlight()) {
    state.SkipWithError("projectiles did not come out");
    return;
  }
  int sinceRestore = 0;
  for (auto _ : state) {
    // Back to the moment with both projectiles out every few steps.
    if (++sinceRestore == 20) {
      sim.restore(start);
      sinceRestore = 0;
    }
    const InputCommand c1 = ai1.decide(sim, 1);
    const InputCommand c2 = ai2.decide(sim, 2);
    sim.step(c1, c2);
    benchmark::DoNotOptimize(sim.state());
  }
}
BENCHMARK(BM_FightStepWithFuzzyAis);

// The floor of the step above: the same fight and projectiles, fixed commands, no AI deciding.
void BM_FightStepNoAi(benchmark::State& state) {
  FightSim sim(*roster().fighter(1), *roster().fighter(5), *roster().stage(1));
  const FightState start = projectilesInFlight(sim);
  int sinceRestore = 0;
  for (auto _ : state) {
    if (++sinceRestore == 20) {
      sim.restore(start);
      sinceRestore = 0;
    }
    sim.step(makeCommand(0, 0, 0), makeCommand(0, 0, 0));
    benchmark::DoNotOptimize(sim.state());
  }
}
BENCHMARK(BM_FightStepNoAi);

void BM_StepChecksum(benchmark::State& state) {
  FightSim sim(*roster().fighter(2), *roster().fighter(3), *roster().stage(2));
  projectilesInFlight(sim);
  for (auto _ : state) benchmark::DoNotOptimize(sim.hash());
}
BENCHMARK(BM_StepChecksum);

// A whole three-round fight between two AIs in the bare simulation.
void BM_WholeBareFight(benchmark::State& state) {
  const FighterData& a = *roster().fighter(4);
  const FighterData& b = *roster().fighter(6);
  FightSim sim(a, b, *roster().stage(3));
  const FuzzyAiLogic ai(roster().ruleSet(13), AiDifficulty::Normal, AiBehaviour::Balanced);
  std::uint64_t seed = 1;
  std::int64_t steps = 0;
  for (auto _ : state) {
    sim.reset(seed++);
    const BareMatchResult r = BareMatch(sim, {}).run([&](FightSim& s, int p) { return ai.decide(s, p); },
                                                     [&](FightSim& s, int p) { return ai.decide(s, p); });
    steps += r.steps;
  }
  state.counters["steps_per_fight"] =
      benchmark::Counter(static_cast<double>(steps) / static_cast<double>(state.iterations()));
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeBareFight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
