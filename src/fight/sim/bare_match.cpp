/*
 * Plays rounds until a fighter has the majority or maxRounds is reached. Each round unlocks the
 * fighters, steps until a knock-out or time over, locks them, lets them settle and then scores.
 */
#include "fight/sim/bare_match.h"

namespace fight {

BareMatchResult BareMatch::run(const Driver& player1, const Driver& player2) {
  BareMatchResult result;
  // With 3 rounds, 3 / 2 + 1 = 2 wins decide the fight.
  const int toWin = options_.totalRounds / 2 + 1;
  auto stepOnce = [&] {
    const InputCommand c1 = player1(sim_, 1);
    const InputCommand c2 = player2(sim_, 2);
    sim_.step(c1, c2);
    ++result.steps;
  };
  while (result.roundsWon[0] < toWin && result.roundsWon[1] < toWin && result.rounds < options_.maxRounds) {
    // The first round resets positions and life whatever the options say.
    const bool first = result.rounds == 0;
    sim_.apply({ControlKind::ResetRound, 0, first || options_.resetPositions, first || options_.refillLife, 0});
    sim_.apply({ControlKind::LockDamage, 0, false, false, 0});
    sim_.apply({ControlKind::LockInputs, 0, false, false, 0});
    sim_.apply({ControlKind::LockMovements, 0, false, false, 0});
    ++result.rounds;
    int winner = -1;  // 0 none
    for (int t = 0; t < options_.roundSteps; ++t) {
      stepOnce();
      const bool ko1 = sim_.knockedOut(1), ko2 = sim_.knockedOut(2);
      if (ko1 || ko2) {
        ++result.knockOuts;
        if (ko1 && ko2) ++result.doubleKnockOuts;
        winner = ko1 && ko2 ? 0 : (ko1 ? 2 : 1);
        break;
      }
    }
    sim_.apply({ControlKind::LockInputs, 0, true, false, 0});
    sim_.apply({ControlKind::LockMovements, 0, true, false, 0});
    // Still -1 here means time ran out; 0 is a double knock-out, which is not judged on life.
    if (winner < 0) {
      ++result.timeOvers;
      sim_.apply({ControlKind::LockDamage, 0, true, false, 0});
      winner = sim_.moreLifeLeft(1, 2) ? 1 : (sim_.moreLifeLeft(2, 1) ? 2 : 0);
    }
    // Runs 90 steps by default, then on until both have landed; the break ends it after 902 steps
    // if they never do.
    for (int t = 0; t < options_.knockOutSteps || !sim_.bothGrounded(); ++t) {
      stepOnce();
      if (t > 10 * options_.knockOutSteps) break;
    }
    sim_.apply({ControlKind::StopMoves, 0, false, false, 0});
    sim_.apply({ControlKind::ClearProjectiles, 0, false, false, 0});
    if (winner == 0)
      ++result.drawnRounds;
    else
      ++result.roundsWon[winner - 1];
  }
  if (result.roundsWon[0] != result.roundsWon[1]) result.winner = result.roundsWon[0] > result.roundsWon[1] ? 1 : 2;
  return result;
}

}  // namespace fight
