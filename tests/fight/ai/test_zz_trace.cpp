/*
 * Plays a scripted player 1 against the fuzzy AI as player 2 and prints the fight step by step; it
 * is a diagnostic and asserts nothing. Environment variables choose the script, heroes, difficulty
 * and length, and without TRACE_SCRIPT the test is skipped. Each step takes both commands from the
 * same state, advances the simulation once and then prints the state that results. A tally of
 * player 1's hits closes the run.
 */
#include "tests/fight/test_sim_fixture.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/records/roster.h"
#include "fight/sim/input_script.h"
#include <cstdlib>
#include <map>
namespace fight_test {
TEST(ZzTrace, Trace) {
  const char* file = std::getenv("TRACE_SCRIPT");
  if (!file) GTEST_SKIP();
  std::vector<std::string> problems;
  auto script = fight::InputScript::load(file, problems);
  const auto& r = shippedRoster();
  // An unset variable falls back to its default, while text that is no number gives 0 from atoi.
  const int h1 = std::atoi(std::getenv("TRACE_P1") ? std::getenv("TRACE_P1") : "1");
  const int h2 = std::atoi(std::getenv("TRACE_P2") ? std::getenv("TRACE_P2") : "1");
  const int diff = std::atoi(std::getenv("TRACE_D") ? std::getenv("TRACE_D") : "5");
  const int steps = std::atoi(std::getenv("TRACE_STEPS") ? std::getenv("TRACE_STEPS") : "600");
  const fight::FighterData& a = *r.fighter(h1);
  const fight::FighterData& b = *r.fighter(h2);
  fight::FightSim sim(a, b, *r.stage(1));
  sim.reset(3);
  const auto& set = b.ai.front();
  fight::FuzzyAiLogic ai(r.ruleSet(set.rules), static_cast<fight::AiDifficulty>(diff), fight::AiBehaviour::Balanced);
  { const auto& p = fight::aiDifficultyParams(static_cast<fight::AiDifficulty>(diff)); std::printf("params r%d g%d p%d aa%d\n", p.reactionSteps, p.guardChance, p.punishChance, p.antiAirReliability); }
  std::map<std::string, int> hitModes;
  const bool quiet = std::getenv("TRACE_QUIET") != nullptr;
  for (int s = 0; s < steps; ++s) {
    // Taken before the step, because being hit can change the mode: the tally must name what
    // player 2 was doing when the hit came.
    const std::string before = std::string(fight::fighterModeName(sim.fighter(2).mode)) + " act" + std::to_string(sim.aiMemory(2).action);
    const InputCommand c1 = script->next(sim.fighter(1).facing);
    const InputCommand c2 = ai.decide(sim, 2);
    sim.step(c1, c2);
    const auto& f1 = sim.fighter(1);
    const auto& f2 = sim.fighter(2);
    const auto& m = sim.aiMemory(2);
    const auto& pr = sim.state().projectiles[0]; if (pr.inFlight()) std::printf("     proj x%d vx%d age%d\n", pr.x.whole(), pr.vx.raw(), pr.age);
    for (const auto& e : sim.events()) if (e.kind == SimEventKind::Hit && e.player == 1) ++hitModes[before];
    // Quiet mode drops the step and event lines; the parameters, projectile lines and final tally
    // still print.
    if (quiet) continue;
    std::printf("%4d p1 %-10s mv%2d/%2d x%5d | p2 %-10s mv%2d/%2d x%5d life %4d cmd %2d %2d %2x act %2d guard %2d h%d tr %2x plan %d/%d\n", s,
                std::string(fight::fighterModeName(f1.mode)).c_str(), f1.move, f1.moveStep, f1.x.whole(),
                std::string(fight::fighterModeName(f2.mode)).c_str(), f2.move, f2.moveStep, f2.x.whole(), f2.life,
                c2.x, c2.y, c2.buttons, m.action, m.guardSteps, m.guardHeight, m.threatRolled, m.planPos, m.planLength);
    for (const auto& e : sim.events()) if (e.kind == SimEventKind::Hit || e.kind == SimEventKind::Block) std::printf("     event %s by %d\n", e.kind == SimEventKind::Hit ? "HIT" : "BLOCK", e.player);
  }
  for (const auto& [k, v] : hitModes) std::printf("hit while %s: %d\n", k.c_str(), v);
}
}
