/*
 * Polls FightResultStore from update and turns its state into dialogs: a new failure is announced,
 * waiting results are retried at intervals, and success replaces the notice. Both ways out of the
 * game call retry() once more before they treat a result as unstored. notice_ and noticeShownAt_
 * tie the open dialog to its time limit, and lastTry_ spaces the retries.
 */
#include "game/flow/fight_result_keeper.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/singletons.h"
#include "engine/time.h"
#include "fight/main/fight_main.h"
#include "fight/records/texts.h"
#include "game/battle/fight_result_store.h"
#include "game/ui/message_dialog.h"
#include "game/ui/quit_confirm.h"
#include "game/ui/ui_controller.h"

namespace velkan {

FightResultKeeper* FightResultKeeper::instance = nullptr;

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
  return text;
}

}  // namespace

void FightResultKeeper::awake() {
  // A second keeper that does not get the claim is not kept across scene loads, and the check in
  // update keeps it idle.
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

void FightResultKeeper::update() {
  if (instance != this) return;
  FightResultStore& store = FightResultStore::getInstance();
  const double now = engine::Time::realtime();
  if (store.takeNewlyWaiting() > 0) {
    tellNotSaved(store.lastError());
    // Storing has just failed, so the first retry comes a full kRetrySeconds later rather than in
    // this same update.
    lastTry_ = now;
  }
  if (MessageDialog* notice = notice_.get(); notice != nullptr && now - noticeShownAt_ >= kNoticeSeconds) {
    notice->Close();
  }
  if (store.waiting() == 0) return;
  if (now - lastTry_ < kRetrySeconds) return;
  lastTry_ = now;
  if (!store.retry()) return;
  if (MessageDialog* notice = notice_.get()) notice->Close();
  if (UIController::instance) UIController::instance->ShowMsgDialog(fight::text(kStoredKey), 2);
}

void FightResultKeeper::tellNotSaved(const std::string& reason) {
  if (UIController::instance == nullptr) return;
  if (MessageDialog* old = notice_.get()) old->Close();
  MessageDialog* notice = UIController::instance->ShowMsgDialog(fight::text(kNotSavedKey, {{"%reason%", reason}}), 0);
  if (notice != nullptr) notice->SetTitle(fight::text(kNotSavedTitleKey));
  notice_ = engine::Handle<MessageDialog>(notice);
  noticeShownAt_ = engine::Time::realtime();
}

void FightResultKeeper::quitOrAsk() {
  FightResultStore& store = FightResultStore::getInstance();
  if (UIController::instance == nullptr) {
    fight::FightMain::Quit();  // nobody to ask
    return;
  }
  // waiting() is read first, so retry() runs only when there is something to store; success on
  // either side leads to the ordinary quit question.
  if (store.waiting() == 0 || store.retry()) {
    QuitConfirm::ask([] { fight::FightMain::Quit(); });
    return;
  }
  const std::string count = std::to_string(store.waiting());
  UIController::instance->ShowConfirmDialog(
      nullptr, fight::text(kQuitTitleKey),
      fight::text(kQuitQuestionKey, {{"%count%", count}, {"%reason%", store.lastError()}}),
      [] { fight::FightMain::Quit(); });
}

int FightResultKeeper::finishBeforeExit(int code) {
  FightResultStore& store = FightResultStore::getInstance();
  if (store.waiting() == 0 || store.retry()) return code;
  engine::Log::error("velkan: " + std::to_string(store.waiting()) + " fight result(s) were not stored (" +
                     store.lastError() + "): " + joined(store.describeWaiting()));
  // A code that already reports a failure is kept: 3 stays 3, while 0 becomes 1.
  return code != 0 ? code : 1;
}

}  // namespace velkan
