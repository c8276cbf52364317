// What the fuzzy AI costs at the top difficulty, against its floor in the
// same run: a whole fight between two Impossible AIs (both looking ahead
// with the simulation), each step's two decisions timed, and then the bare
// simulation of the same fight (its recorded commands and round actions
// replayed, no AI deciding). Counters: the AI's mean cost per step as a
// multiple of the bare step (goal: at most 20), the worst single step's
// decisions in microseconds (goal: under 1000), and both means.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/records/roster.h"
#include "fight/sim/bare_match.h"
#include "fight/sim/replay.h"
#include "velkan_build_paths.h"

namespace {

using namespace fight;
using Clock = std::chrono::steady_clock;

const Roster& roster() {
  static const Roster r = [] {
    std::vector<std::string> problems;
    return Roster::load(VELKAN_SOURCE_ASSETS, problems);
  }();
  return r;
}

FuzzyAiLogic topAi(const FighterData& f) {
  const AiInstructionSet& set = f.ai.front();
  return FuzzyAiLogic(roster().ruleSet(set.rules), AiDifficulty::Impossible, static_cast<AiBehaviour>(set.behaviour));
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_TopAiCostAgainstBareFight(benchmark::State& state) {
  const int pairs[][2] = {{1, 5}, {2, 3}, {4, 6}, {7, 8}};
  double aiSeconds = 0, bareSeconds = 0, worstStep = 0;
  std::int64_t steps = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    const int* pair = pairs[seed % 4];
    const FighterData& a = *roster().fighter(pair[0]);
    const FighterData& b = *roster().fighter(pair[1]);
    const StageData& stage = *roster().stage(1);
    const FuzzyAiLogic ai1 = topAi(a), ai2 = topAi(b);
    FightSim sim(a, b, stage);
    sim.reset(seed++);
    Replay replay;
    replay.seed = sim.seed();
    sim.setRecorder(&replay);
    double firstDecision = 0;
    const auto timed = [&](const FuzzyAiLogic& ai) {
      return [&](FightSim& s, int p) {
        const auto t0 = Clock::now();
        const InputCommand c = ai.decide(s, p);
        const double dt = seconds(Clock::now() - t0);
        aiSeconds += dt;
        if (p == 1) {
          firstDecision = dt;
        } else {
          worstStep = std::max(worstStep, firstDecision + dt);
        }
        return c;
      };
    };
    const BareMatchResult r = BareMatch(sim, {}).run(timed(ai1), timed(ai2));
    sim.setRecorder(nullptr);
    steps += r.steps;
    // The floor: the same fight, its commands fixed.
    FightSim bare(a, b, stage);
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(replay.playInto(bare));
    bareSeconds += seconds(Clock::now() - t0);
  }
  const double n = static_cast<double>(std::max<std::int64_t>(1, steps));
  state.counters["ai_ns_per_step"] = benchmark::Counter(aiSeconds / n * 1e9);
  state.counters["bare_ns_per_step"] = benchmark::Counter(bareSeconds / n * 1e9);
  state.counters["ai_over_bare"] = benchmark::Counter(bareSeconds > 0 ? aiSeconds / bareSeconds : 0);
  state.counters["worst_step_us"] = benchmark::Counter(worstStep * 1e6);
  state.counters["steps_per_fight"] = benchmark::Counter(n / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TopAiCostAgainstBareFight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
