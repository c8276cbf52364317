// VelkanBattle: the round flow the fighters report to (game begin, round
// announcement and fight call, round ends, the game end).
#include <cstdint>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/session/fighter_controller.h"
#include "game/battle/battle_time.h"
#include "game/battle/velkan_battle.h"

namespace velkan {
namespace {

using fight::globals;

}  // namespace

void VelkanBattle::FireGameBegins() {
  if (!OnGameBegin.hasSubscribers()) return;
  gameRunning_ = true;
  OnGameBegin(config->player1Character.get(), config->player2Character.get(), config->selectedStage.get());
}

void VelkanBattle::CastNewRound() {
  fight::FighterController* one = p1Fighter.get();
  fight::FighterController* two = p2Fighter.get();
  if (newRoundCasted || !one || !two || !one->introFinished() || !two->introFinished()) return;
  OnRoundBegins(config->currentRound);
  globals().delayedActions.schedule(fight::DelayedTarget::BattleHub, kStartFight, kStartFightSeconds, stepSeconds());
  newRoundCasted = true;
  // Each round result carries the fight time of its own round.
  durationSteps_ = 0;
  durationMs = 0;
}

void VelkanBattle::StartFight() {
  OnNewAlert(config->selectedLanguage.fight, nullptr);
  config->lockInputs = false;
  config->lockMovements = false;
  pauseTimer = false;
  roundFighting_ = true;
}

void VelkanBattle::FireRoundEnds(fight::CharacterInfo* winner, fight::CharacterInfo* loser) {
  BattleRoundResult result;
  result.winnerIdx = winner ? winner->playerNum : 0;
  result.duration = durationMs;
  // The winner's remaining life, so a round won on low life counts as such.
  if (fight::FighterController* fighter = GetFighter(result.winnerIdx)) {
    const float max = fighter->maxLife();
    result.hpPercentLeft = max > 0.0f ? static_cast<std::int32_t>(fighter->currentLife() / max * 100.0f) : 0;
  }
  roundsResult.push_back(result);
  OnRoundEnds(winner, loser);
}

std::int32_t VelkanBattle::CalcStars(const std::vector<BattleRoundResult>& rounds) {
  std::int32_t stars = 3;
  bool lostRound = false;
  bool lowLife = false;
  for (const BattleRoundResult& round : rounds) {
    if (round.winnerIdx != 1) lostRound = true;
    if (round.winnerIdx == 1 && round.hpPercentLeft < 50) lowLife = true;
  }
  if (lostRound) --stars;
  if (lowLife) --stars;
  return stars;
}

void VelkanBattle::FireGameEnds(fight::CharacterInfo* winner, fight::CharacterInfo* loser) {
  engine::Log::info("VelkanBattle.FireGameEnds");
  _winner = winner;
  _loser = loser;
  BattleTime& time = BattleTime::getInstance();
  time.setGameSpeed(config->gameSpeed);
  time.setPaused(false);
  if (instance) instance->gameRunning_ = false;
  gameRunning_ = false;
  newRoundCasted = false;
  roundFighting_ = false;
  const bool player1Won = winner != nullptr && winner == config->player1Character.get();
  globals().player1WonLastBattle = player1Won;
  if (!player1Won && fight::FightMain::isCPU(2)) {
    GameOver();
    return;
  }
  // Two people on one machine: player 2's win ends the fight for both; the
  // revive is player 1's offer against the computer only.
  if (!player1Won) {
    GameEnd(0);
    return;
  }
  // The level is recorded as passed by GameEnd (FightResultStore).
  const std::int32_t stars = globals().gameMode == fight::GameMode::StoryMode ? CalcStars(roundsResult) : 3;
  GameEnd(stars);
}

void VelkanBattle::GameOver() {
  if (attemptEnded_) return;
  reviveOfferOpen_ = true;
  ++reviveOffer_;
  // A reward left over from an earlier offer's ad does not pay for this one.
  isRewardedAdFinished.store(false);
  if (engine::GameObject* panel = revivePanel.get()) panel->setActive(true);
  OnNewAlert(std::nullopt, nullptr);
}

}  // namespace velkan
