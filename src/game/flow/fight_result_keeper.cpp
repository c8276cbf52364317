/*
 * Polls the result store from update and limits the retries by real time.
 */
#include "game/flow/fight_result_keeper.h"

#include "engine/game_object.h"
#include "engine/singletons.h"
#include "engine/time.h"
#include "game/battle/fight_result_store.h"
#include "game/ui/ui_controller.h"

namespace velkan {

FightResultKeeper* FightResultKeeper::instance = nullptr;

void FightResultKeeper::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

void FightResultKeeper::update() {
  if (instance != this) return;
  FightResultStore& store = FightResultStore::getInstance();
  if (store.waiting() == 0) return;
  const double now = engine::Time::realtime();
  if (now - lastTry_ < kRetrySeconds) return;
  // Set before the retry, so a failed attempt also waits the full interval: after a try at 10.0
  // the next comes at 12.0 or later.
  lastTry_ = now;
  if (store.retry() && UIController::instance) UIController::instance->ShowMsgDialog(kStoredMessage, 2);
}

}  // namespace velkan
