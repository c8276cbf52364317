#pragma once
// FightSession: the one simulation of the fight in progress, shared by the
// two fighter controllers of the battle scene. It keeps the fighters'
// definitions and the stage alive for the simulation, syncs the battle's
// locks into it before a step, and hands each step's events to the fighter
// controller they are about, in the order they happened. It records the
// fight as a Replay from its first ControlOp on (commands, ops and the
// checksum after every kHashEvery-th step), which the game saves when the
// fight ends.

#include <cstdint>
#include <memory>

#include "fight/sim/fight_sim.h"
#include "fight/sim/input_history.h"
#include "fight/sim/replay.h"

namespace fight {

class FighterController;
struct CharacterInfo;
struct StageOptions;

class FightSession {
 public:
  // Steps between two checksums in the recording: the length of the input
  // history, which the checksum covers. Each command stays in the hashed
  // history for that many steps, so every command of a replay reaches a
  // stored checksum: a changed one is caught within this many steps even
  // when the fight itself forgets it, and the state is hashed on one step
  // in 15 rather than on every one.
  static constexpr std::uint32_t kHashEvery = InputHistory::kSteps;

  FightSession(const FightSession&) = delete;
  FightSession& operator=(const FightSession&) = delete;
  FightSession(std::shared_ptr<CharacterInfo> player1, std::shared_ptr<CharacterInfo> player2,
               std::shared_ptr<StageOptions> stage, std::uint64_t seed);

  FightSim& sim() { return sim_; }
  const FightSim& sim() const { return sim_; }
  const StageData& stage() const { return *stageData_; }

  // Applies the battle's input, movement and damage locks when they differ
  // from the simulation's.
  void syncLocks(bool inputsLocked, bool movementsLocked, bool damageLocked);

  // Hands in one player's command; when it completes the step, reports the
  // step's events to the two controllers. Returns whether the step ran.
  bool submit(int player, InputCommand command, FighterController* player1, FighterController* player2);

  // The fight so far as a replay (its final hash not yet set).
  const Replay& replay() const { return replay_; }

  // The simulation state just before the last step ran (what a hit landed on).
  const FightState& stateBeforeStep() const { return before_; }

  // Reports events raised by ControlOps applied outside a step (a round
  // reset's basic moves) that have not been reported yet.
  void reportPending(FighterController* player1, FighterController* player2);

 private:
  void report(FighterController* player1, FighterController* player2);

  std::shared_ptr<const FighterData> data1_;
  std::shared_ptr<const FighterData> data2_;
  std::shared_ptr<const StageData> stageData_;
  FightSim sim_;
  Replay replay_;
  FightState before_{};
  std::size_t reported_ = 0;
  std::uint32_t reportedStep_ = 0;
};

}  // namespace fight
