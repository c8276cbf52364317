// FighterStepper: advances one fighter of a FightSim by one step from its
// own command: input history, facing, one function per FighterMode that
// decides the next mode, the running move's step (cancels, impulses,
// projectile, effects) and its motion under gravity. It reads the opponent
// only from the state both had before the step, so the order in which the
// two fighters advance changes nothing.
#pragma once

#include "fight/sim/fight_sim.h"

namespace fight {

class FighterStepper {
 public:
  FighterStepper(FightSim& sim, int index, const FightState& before);

  void advance(InputCommand command);

  // Starts move `move` now (used by the selector's choice and by tests).
  void startMove(int move, std::uint8_t consumedButtons);

 private:
  // One function per mode.
  void intro();
  void neutral();  // Idle, WalkForward, WalkBack, Crouch
  void jumpStart();
  void airborne();
  void landing();
  void attack();
  void block();
  void hitStun();
  void knockDown();
  void wakeUp();

  void setMode(FighterMode mode);
  bool tryStartMove(const std::span<const std::int16_t>* allowed);
  void runMoveStep();
  void readCommand(InputCommand command);
  void runMode();
  void advanceProjectile();
  void integrate();
  void land();
  void faceOpponent();
  void emit(SimEventKind kind, std::int16_t code = 0, std::int32_t value = 0);
  MoveStance stance() const;

  FightSim& sim_;
  int index_;
  const FightState& before_;
  FighterState& f_;
  const FighterData& data_;
  InputCommand command_;
};

}  // namespace fight
