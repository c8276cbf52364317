#pragma once
// RoundOptions: how rounds of a fight are run (count, length, timer, delays
// between rounds, what a new round resets, slow-motion knock-outs and
// whether fighters may move while a round starts or ends). Part of the
// global configuration record; the battle driver and the fighter
// controllers read it.

namespace fight {

struct RoundOptions {
  // Rounds of a fight; the first fighter to win totalRounds / 2 + 1 wins it.
  int totalRounds = 3;
  // Round length in seconds.
  float roundTime = 60.0f;
  bool hasTimer = true;
  // Percentage of simulated time the round timer follows (100: one second
  // per simulated second).
  float timerSpeed = 100.0f;
  // Seconds from a round end to the next round, and from the winning round
  // end (the winner's outro) to the game end.
  float newRoundDelay = 2.0f;
  float endGameDelay = 3.0f;
  // A new round puts both fighters back on their start marks behind a fade
  // of the round fade colour (GameGUI) over half the round fade duration.
  bool resetPositions = true;
  // A new round refills both life bars.
  bool resetLifePoints = true;
  // Knock-outs play in slow motion: the time scale drops to slowMoSpeed for
  // slowMoTimer seconds of simulated time.
  bool slowMotionKO = true;
  float slowMoSpeed = 0.3f;
  float slowMoTimer = 1.5f;
  // Fighters may move before the fight call of a round / after its end.
  bool allowMovementStart = false;
  bool allowMovementEnd = true;
};

}  // namespace fight
