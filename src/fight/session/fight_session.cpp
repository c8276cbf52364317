/*
 * Runs one fight's simulation and passes its events on to the fighter controllers. Commands arrive
 * one player at a time; the one that completes the step triggers the state copy, the checksum and
 * the report. A cursor into the simulation's event list remembers what has been handed out, so
 * events raised between steps go out once.
 */
#include "fight/session/fight_session.h"

#include <utility>

#include "fight/records/character_info.h"
#include "fight/session/fighter_controller.h"
#include "fight/records/global_config.h"

namespace fight {
namespace {

std::shared_ptr<const FighterData> dataOf(const std::shared_ptr<CharacterInfo>& character) {
  if (character && character->data) return character->data;
  // One shared empty definition stands in for missing data, so the references given to the
  // simulation have an object behind them.
  static const auto kEmpty = std::make_shared<const FighterData>();
  return kEmpty;
}

std::shared_ptr<const StageData> stageOf(const std::shared_ptr<StageOptions>& stage) {
  if (stage && stage->data) return stage->data;
  static const auto kPlain = std::make_shared<const StageData>();
  return kPlain;
}

}  // namespace

FightSession::FightSession(std::shared_ptr<CharacterInfo> player1, std::shared_ptr<CharacterInfo> player2,
                           std::shared_ptr<StageOptions> stage, std::uint64_t seed)
    : data1_(dataOf(player1)),
      data2_(dataOf(player2)),
      stageData_(stageOf(stage)),
      sim_(*data1_, *data2_, *stageData_) {
  sim_.reset(seed);
  replay_.seed = seed;
  replay_.fighter1 = data1_->id;
  replay_.fighter2 = data2_->id;
  replay_.stage = stageData_->id;
  replay_.hashEvery = kHashEvery;
  sim_.setRecorder(&replay_);
}

void FightSession::syncLocks(bool inputsLocked, bool movementsLocked, bool damageLocked) {
  const FightState& s = sim_.state();
  // Ops are applied on a change only, which keeps repeated identical locks out of the recording.
  if ((s.inputsLocked != 0) != inputsLocked) sim_.apply({ControlKind::LockInputs, 0, inputsLocked});
  if ((s.movementsLocked != 0) != movementsLocked) sim_.apply({ControlKind::LockMovements, 0, movementsLocked});
  if ((s.damageLocked != 0) != damageLocked) sim_.apply({ControlKind::LockDamage, 0, damageLocked});
}

bool FightSession::submit(int player, InputCommand command, FighterController* player1, FighterController* player2) {
  // Events of ControlOps applied since the last step go out first.
  reportPending(player1, player2);
  // The state is copied only for the command that runs the step.
  if (!sim_.completesStep(player)) return sim_.submit(player, command);
  before_ = sim_.state();
  sim_.submit(player, command);
  if (replay_.hashDue()) replay_.recordHash(sim_.hash());
  // The new step has its own events, so the cursor returns to the start.
  reported_ = 0;
  reportedStep_ = sim_.state().step;
  report(player1, player2);
  return true;
}

void FightSession::reportPending(FighterController* player1, FighterController* player2) {
  if (sim_.state().step != reportedStep_) {
    reported_ = 0;
    reportedStep_ = sim_.state().step;
  }
  report(player1, player2);
}

void FightSession::report(FighterController* player1, FighterController* player2) {
  // A handler may apply ControlOps, which append events: index, never iterate.
  while (reported_ < sim_.events().size()) {
    // Copied, and the cursor advanced first, because a handler may grow the list or report again
    // from inside this call.
    const SimEvent event = sim_.events()[reported_++];
    FighterController* about = event.player == 2 ? player2 : player1;
    if (about) about->onSimEvent(event);
  }
  // Both fighters are brought up to date before either knock-out is checked, so a double knock-out
  // is seen as one.
  if (player1) player1->afterStep();
  if (player2) player2->afterStep();
  if (player1) player1->checkKnockOut();
  if (player2) player2->checkKnockOut();
}

}  // namespace fight
