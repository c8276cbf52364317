/*
 * Compares what BookingController reports with what the player has already been told and opens a
 * message dialog for the difference; until both controllers exist it waits and marks nothing as
 * told.
 */
#include "game/flow/sync_notice.h"

#include <string>

#include "engine/game_object.h"
#include "engine/singletons.h"
#include "engine/time.h"
#include "fight/records/texts.h"
#include "game/network/booking_controller.h"
#include "game/ui/ui_controller.h"

namespace velkan {

void SyncNotice::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

void SyncNotice::update() {
  if (instance != this) return;
  const BookingController* sync = BookingController::instance;
  if (sync == nullptr || UIController::instance == nullptr) return;
  if (!loginTold_ && !sync->loginProblem().empty()) {
    loginTold_ = true;
    UIController::instance->ShowMsgDialog(fight::text(kLoginRefusedKey), 0);
    return;
  }
  const double now = engine::Time::realtime();
  // refusalsToldAt_ starts at -300, so a first refusal at 12 s is told at once (312 >= 300). Three
  // more at 20 s wait until 312 s and then share one dialog with the total, 4.
  if (sync->refusedThisRun() > refusalsTold_ && now - refusalsToldAt_ >= kRepeatSeconds) {
    refusalsTold_ = sync->refusedThisRun();
    refusalsToldAt_ = now;
    UIController::instance->ShowMsgDialog(
        fight::text(kRowsRefusedKey, {{"%count%", std::to_string(refusalsTold_)}, {"%reason%", sync->lastRefusal()}}),
        0);
  }
}

}  // namespace velkan
