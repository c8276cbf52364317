/*
 * Plays fixed pairings of two fuzzy AIs from a given seed and formats the outcome as a table row.
 * play looks up the stage and both heroes, resets the simulation with the seed, lets the two AIs
 * decide until the match ends, and then takes the hash of the state.
 */
#include "fight/records/seeded_fights.h"

#include <cstdio>
#include <stdexcept>

#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/sim/bare_match.h"

namespace fight {
namespace {

// Needs at least one instruction set, as front() on an empty list is undefined; hero makes sure of
// that before play gets here.
FuzzyAiLogic aiFor(const Roster& roster, const FighterData& f, AiDifficulty difficulty) {
  const AiInstructionSet& set = f.ai.front();
  return FuzzyAiLogic(roster.ruleSet(set.rules), difficulty, static_cast<AiBehaviour>(set.behaviour));
}

const FighterData& hero(const Roster& roster, int id) {
  const FighterData* f = roster.fighter(id);
  if (f == nullptr || f->ai.empty()) throw std::invalid_argument("no hero " + std::to_string(id) + " with an AI");
  return *f;
}

}  // namespace

std::vector<SeededFight> SeededFights::table() {
  using D = AiDifficulty;
  // Each row reads hero 1, hero 2, stage, both difficulties, seed. The first eight rows pair each
  // hero with the next, 8 wrapping to 1; the next eight are mirror fights, and the last four pair
  // hero k with k + 4.
  return {
      {1, 2, 1, D::Normal, D::Normal, 1},       {2, 3, 2, D::Hard, D::Easy, 2},
      {3, 4, 3, D::VeryHard, D::Normal, 3},     {4, 5, 4, D::Impossible, D::Impossible, 4},
      {5, 6, 1, D::VeryEasy, D::Hard, 5},       {6, 7, 2, D::Normal, D::VeryHard, 6},
      {7, 8, 3, D::Easy, D::Easy, 7},           {8, 1, 4, D::Hard, D::Impossible, 8},
      {1, 1, 2, D::Impossible, D::VeryEasy, 9}, {2, 2, 3, D::VeryHard, D::VeryHard, 10},
      {3, 3, 4, D::Hard, D::Hard, 11},          {4, 4, 1, D::Normal, D::Easy, 12},
      {5, 5, 2, D::Impossible, D::Hard, 13},    {6, 6, 3, D::VeryEasy, D::VeryEasy, 14},
      {7, 7, 4, D::Normal, D::Impossible, 15},  {8, 8, 1, D::VeryHard, D::Hard, 16},
      {1, 5, 3, D::Hard, D::Normal, 17},        {2, 6, 4, D::Impossible, D::VeryHard, 18},
      {3, 7, 1, D::Easy, D::Impossible, 19},    {4, 8, 2, D::VeryHard, D::Easy, 20},
  };
}

SeededFightResult SeededFights::play(const Roster& roster, const SeededFight& fight) {
  const StageData* stage = roster.stage(fight.stage);
  if (stage == nullptr) throw std::invalid_argument("no stage " + std::to_string(fight.stage));
  const FighterData& a = hero(roster, fight.p1);
  const FighterData& b = hero(roster, fight.p2);
  FightSim sim(a, b, *stage);
  sim.reset(fight.seed);
  const FuzzyAiLogic ai1 = aiFor(roster, a, fight.d1);
  const FuzzyAiLogic ai2 = aiFor(roster, b, fight.d2);
  const BareMatchResult r = BareMatch(sim, {}).run([&](FightSim& s, int p) { return ai1.decide(s, p); },
                                                   [&](FightSim& s, int p) { return ai2.decide(s, p); });
  return {sim.fullHash(), r.steps, r.winner};
}

std::string SeededFights::row(const SeededFight& f, const SeededFightResult& r) {
  char line[160];
  // The casts match the 64-bit values to %llu and %llx whatever type std::uint64_t is. The hash is
  // padded to 16 digits, so 255 prints as 0x00000000000000ffULL. With 32-bit ints the longest row
  // has 136 characters, which fits the buffer.
  std::snprintf(line, sizeof line, "{%d, %d, %d, %d, %d, %llu, 0x%016llxULL, %u, %d},", f.p1, f.p2, f.stage,
                static_cast<int>(f.d1), static_cast<int>(f.d2), static_cast<unsigned long long>(f.seed),
                static_cast<unsigned long long>(r.hash), r.steps, r.winner);
  return line;
}

}  // namespace fight
