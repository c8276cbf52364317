// How a replay's row tells who won: the winner by name, by seat as well when
// both fighters are the same hero, and the winner's rounds first, so a row
// never reads as a win with fewer rounds than the loser; a fight of two
// people on this machine says so.
#include <gtest/gtest.h>

#include <string>

#include "fight/sim/replay.h"
#include "game/flow/replays_screen.h"

namespace velkan {
namespace {

TEST(ReplaysScreenText, TheWinnerIsNamedUnambiguouslyWithItsRoundsFirst) {
  struct Case {
    const char* fighter1;
    const char* fighter2;
    int winner;
    int rounds1;
    int rounds2;
    const char* result;
    bool twoPeople = false;
  };
  const Case cases[] = {
      {"Kaito", "Brann", 1, 2, 1, "Kaito won 2-1"},      {"Kaito", "Brann", 2, 0, 2, "Brann won 2-0"},
      {"Kaito", "Kaito", 2, 1, 2, "Kaito (P2) won 2-1"}, {"Kaito", "Kaito", 1, 2, 0, "Kaito (P1) won 2-0"},
      {"Kaito", "Brann", 0, 1, 1, "no winner 1-1"},      {"Kaito", "Kaito", 2, 0, 2, "Kaito (P2) won 2-0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    fight::Replay replay;
    replay.info.fighter1Name = c.fighter1;
    replay.info.fighter2Name = c.fighter2;
    replay.info.stageName = "Temple Courtyard";
    replay.info.date = "2026-12-25 21:39:07";
    replay.info.winner = c.winner;
    replay.info.roundsWon[0] = c.rounds1;
    replay.info.roundsWon[1] = c.rounds2;
    replay.info.player2Human = c.twoPeople;
    EXPECT_EQ(ReplaysScreen::describe(replay), std::string("2026-12-25 21:39   ") + c.fighter1 + " vs " + c.fighter2 +
                                                   "  (Temple Courtyard" + (c.twoPeople ? ", 2P" : "") + ")   " +
                                                   c.result);
  }
}

}  // namespace
}  // namespace velkan
