#include "game/battle/booster_applier.h"

#include "engine/game_object.h"
#include "engine/singletons.h"
#include "fight/main/fight_main.h"
#include "fight/session/fight_session.h"
#include "fight/session/fighter_controller.h"
#include "game/battle/velkan_battle.h"

namespace velkan {

BoosterApplier* BoosterApplier::instance = nullptr;

void BoosterApplier::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

void BoosterApplier::update() {
  if (instance != this) return;
  VelkanBattle* live = VelkanBattle::instance;
  if (battle_.get() != live || live == nullptr) {
    if (!battle_) restore();  // the last fight's scene is gone
    if (live == nullptr) return;
    if (battle_.get() != live) {
      battle_ = live;
      applied_ = false;
      fighterOps_.clear();
    }
  }
  if (!applied_ && live->fightStarted()) {
    applied_ = true;
    apply(*live);
  }
  if (!fighterOps_.empty()) applyToFighter(*live);
}

void BoosterApplier::apply(VelkanBattle& battle) {
  last_ = BoosterLoadout::getInstance().takeForFight(battle._tryId);
  for (const auto& [id, count] : last_.used) battle.boostersUsed.push_back(id);
  fighterOps_ = last_.player1Ops();
  applyToFighter(battle);
  if (last_.extraRoundSeconds <= 0) return;
  fight::RoundOptions& rounds = fight::FightMain::config().roundOptions;
  originalRoundTime_ = rounds.roundTime;
  const auto extra = static_cast<float>(last_.extraRoundSeconds);
  rounds.roundTime += extra;
  // The first round's clock was set before the boosters arrived.
  battle.timer += extra;
  battle.intTimer = static_cast<std::int32_t>(battle.timer);
  battle.OnTimer(battle.timer);
  // Put back when the attempt ends, before a retry's driver reads it.
  engine::Handle<BoosterApplier> self(this);
  battle.OnGameEnds.add([self](fight::CharacterInfo*, fight::CharacterInfo*) {
    if (BoosterApplier* applier = self.get()) applier->restore();
  });
}

void BoosterApplier::applyToFighter(VelkanBattle& battle) {
  fight::FighterController* one = battle.GetPlayer1Fighter();
  fight::FightSession* session = one ? one->session() : nullptr;
  if (!session) return;  // the fighters start a frame after the driver
  for (const fight::ControlOp& op : fighterOps_) session->sim().apply(op);
  fighterOps_.clear();
  one->afterStep();  // the fighter's record and the HUD follow at once
}

void BoosterApplier::restore() {
  if (!originalRoundTime_) return;
  fight::FightMain::config().roundOptions.roundTime = *originalRoundTime_;
  originalRoundTime_.reset();
}

}  // namespace velkan
