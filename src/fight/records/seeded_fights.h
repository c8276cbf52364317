// SeededFights: whole fights between two fuzzy AIs in the bare simulation,
// each named by its heroes, stage, difficulties and seed, and the checksum
// of the state each one ends in. The same table must give the same
// checksums with every compiler and standard library the game is built
// with: a difference means some result depends on what C++ leaves open
// (the order of a call's arguments, say). tests/fight/sim/test_seeded_fights
// holds the expected checksums; `velkan-sim --seeded-fights` prints them in
// the test's own form, so a change to the AI or the moves is regenerated in
// one command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fight/ai/ai_difficulty.h"
#include "fight/records/roster.h"

namespace fight {

struct SeededFight {
  int p1 = 1;  // hero ids
  int p2 = 1;
  int stage = 1;
  AiDifficulty d1 = AiDifficulty::Normal;
  AiDifficulty d2 = AiDifficulty::Normal;
  std::uint64_t seed = 1;
};

struct SeededFightResult {
  std::uint64_t hash = 0;  // fullHash of the final state (the AIs' memory too)
  std::uint32_t steps = 0;
  int winner = 0;
};

class SeededFights {
 public:
  // The fights of the table: every hero on both sides, every stage, every
  // difficulty.
  static std::vector<SeededFight> table();

  // Plays one fight with the heroes' first instruction sets; a hero or
  // stage the roster lacks is a std::invalid_argument naming it.
  static SeededFightResult play(const Roster& roster, const SeededFight& fight);

  // One row of the test's table: {p1, p2, stage, d1, d2, seed, 0x...ULL, steps, winner},
  static std::string row(const SeededFight& fight, const SeededFightResult& result);
};

}  // namespace fight
