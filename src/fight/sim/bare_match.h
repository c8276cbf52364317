// BareMatch: plays a whole fight of rounds in a bare FightSim, without the
// battle scene: round start, knock-out or time over, the next round, until
// one fighter has won the majority. Rounds flow through ControlOps, so a
// recorded replay of a bare match plays back exactly. Used by tests, the
// benchmarks and tools that pit AIs against each other.
#pragma once

#include <cstdint>
#include <functional>

#include "fight/sim/fight_sim.h"

namespace fight {

struct BareMatchOptions {
  int totalRounds = 3;
  int roundSteps = 99 * 60;  // round length in steps
  int knockOutSteps = 90;    // steps played after a knock-out before the round ends
  bool resetPositions = true;
  bool refillLife = true;
  int maxRounds = 9;  // a fight of draws ends here
};

struct BareMatchResult {
  int winner = 0;  // 1, 2, or 0 for a drawn fight
  int roundsWon[2] = {0, 0};
  int rounds = 0;
  int knockOuts = 0;  // rounds ended by a knock-out (double ones count once)
  int doubleKnockOuts = 0;
  int timeOvers = 0;
  int drawnRounds = 0;  // double knock-outs and time overs at equal life
  std::uint32_t steps = 0;
};

class BareMatch {
 public:
  // The command of `player` for the coming step.
  using Driver = std::function<InputCommand(FightSim& sim, int player)>;

  BareMatch(FightSim& sim, BareMatchOptions options) : sim_(sim), options_(options) {}

  // Plays a fight from sim's current state (call sim.reset(seed) first).
  BareMatchResult run(const Driver& player1, const Driver& player2);

 private:
  FightSim& sim_;
  BareMatchOptions options_;
};

}  // namespace fight
