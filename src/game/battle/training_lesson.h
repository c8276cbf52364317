#pragma once
// TrainingLesson: the training room's "How to play": six steps in order,
// blocking a high attack, blocking a low one, a throw, escaping the dummy's
// throw (the tech), a special and a combo. While a step waits, the dummy
// does what the step needs (walks in and attacks standing, then low, or
// throws) and stands still otherwise; each step is checked from the fight's
// own events: a block of the dummy's standing or low attack, player 1's
// throw landing, player 1's throw tech, player 1 starting a special, a hit
// of player 1's that makes a combo of two or more.

#include <cstdint>
#include <string>

#include "fight/sim/fighter_data.h"
#include "fight/sim/input_command.h"
#include "fight/sim/sim_events.h"

namespace fight {
class FightSim;
}

namespace velkan {

class TrainingLesson {
 public:
  enum Step { kBlockHigh, kBlockLow, kThrow, kTech, kSpecial, kCombo, kSteps };
  // The dummy attacks once every this many steps when close.
  static constexpr int kAttackEverySteps = 70;

  Step step() const { return step_; }
  bool finished() const { return step_ == kSteps; }

  // One event of the fight's last step; `move` is the event's move (none
  // for a projectile or an unknown one), `defenderComboHits` the hits the
  // defender has taken in the combo so far.
  void observe(const fight::SimEvent& event, const fight::Move* move, int defenderComboHits);
  // Every event of the last step of `sim`.
  void observe(const fight::FightSim& sim);
  // The dummy's (player 2's) command for this step.
  fight::InputCommand dummyCommand(const fight::FightSim& sim);

  // The instruction of the current step for player 1's `hero`, and the
  // title with the step's number.
  std::string instruction(const fight::FighterData* hero) const;
  std::string title() const;

 private:
  void advance(Step done);
  Step step_ = kBlockHigh;
  int clock_ = 0;
};

}  // namespace velkan
