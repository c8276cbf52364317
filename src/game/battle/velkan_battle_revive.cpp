// VelkanBattle: the revive offer after a lost fight (rewarded ad, gems or
// giving up) and the revive itself.
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "fight/session/fighter_controller.h"
#include "fight/records/global_config.h"
#include "game/ads/ad_controller.h"
#include "game/battle/revive_panel.h"
#include "game/battle/velkan_battle.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_player.h"
#include "game/services/event_controller.h"
#include "game/services/sound_controller.h"
#include "sdk/ads/ad_types.h"
#include "sdk/ads/rewarded_ad.h"

namespace velkan {

void VelkanBattle::HideRevivePanel(engine::GameObject* panel, engine::GameObject* node) {
  if (panel) panel->setActive(false);
  if (node) node->setActive(true);
}

void VelkanBattle::PressReviveButton() {
  if (!reviveOfferOpen_) return;
  AdController* ads = AdController::instance;
  const auto ad = ads ? ads->getRewardedAd() : nullptr;
  // A second press while this offer's ad is still up is the same request:
  // it is not another touch, not an ad that was not ready, and subscribes
  // nothing again.
  if (ad && ad->loadState() == sdk::AdLoadState::Showing && adOffer_ == reviveOffer_) return;
  EventController* events = EventController::instance;
  if (events) events->rewardAdTouch(eventKey);
  if (!ad || !ad->isLoaded()) {
    reviveCant += 1;
    if (events) events->rewardAdCantWatch(eventKey);
    showReviveTip(RevivePanel::kTipAdLoading);
    return;
  }
  // Each showing gets its own subscriptions: the controller replaces the ad
  // object after it closes.
  detachRewardedAdHandlers();
  const engine::Handle<VelkanBattle> self(this);
  ads->addRewardedAdOnUserEarnedReward(this, [self](const sdk::Reward& reward) {
    if (VelkanBattle* battle = self.get()) battle->HandleRewardedAdWatchComplete(reward);
  });
  ads->addRewardedAdOnAdClosed(this, [self] {
    if (VelkanBattle* battle = self.get()) battle->HandleRewardedAdClosed();
  });
  rewardHandlersAttached_ = true;
  // This showing's reward serves this offer only.
  adOffer_ = reviveOffer_;
  isRewardedAdFinished.store(false);
  ads->ShowRewardedAd();
  reviveCant = 0;
}

void VelkanBattle::showReviveTip(const char* text) {
  if (engine::GameObject* panel = revivePanel.get()) {
    if (RevivePanel* widget = panel->getComponent<RevivePanel>()) widget->showTip(text);
  }
}

void VelkanBattle::detachRewardedAdHandlers() {
  if (!rewardHandlersAttached_) return;
  rewardHandlersAttached_ = false;
  if (AdController* ads = AdController::instance) {
    ads->removeRewardedAdOnUserEarnedReward(this);
    ads->removeRewardedAdOnAdClosed(this);
  }
}

void VelkanBattle::HandleRewardedAdWatchComplete(const sdk::Reward& /*reward*/) {
  engine::Log::info("VelkanBattle.HandleRewardedAdWatchComplete event received");
  isRewardedAdFinished.store(true);
  if (EventController* events = EventController::instance) events->rewardAdComplete(eventKey);
}

void VelkanBattle::HandleRewardedAdClosed() {
  engine::Log::info("VelkanBattle.HandleRewardedAdClosed event received");
  // A reward that arrives just after the close still counts.
  // The offer the ad was pressed for (the open one when no press was seen).
  startTask(RewardedAdClosedLater(adOffer_ >= 0 ? adOffer_ : reviveOffer_));
}

engine::Task VelkanBattle::RewardedAdClosedLater(std::int32_t offer) {
  co_await engine::waitRealSeconds(kRewardGraceRealSeconds);
  reviveAd += 1;
  // Only the offer the ad was shown for, and only while it is still open:
  // not after giving up, a gem revive or the fight's end.
  const bool rewarded = isRewardedAdFinished.exchange(false);
  if (!reviveOfferOpen_ || offer != reviveOffer_) co_return;
  if (rewarded) {
    DoRevive();
  } else {
    showReviveTip(RevivePanel::kTipNoReward);  // closed before its end: say why nothing happened
  }
}

void VelkanBattle::PressReviveButtonGem() {
  if (!reviveOfferOpen_) return;  // a second tap, or after the end: nothing to pay for
  const std::string remark = std::to_string(levelCode) + "_" + std::to_string(reviveNum + 1);
  bool paid = false;
  try {
    paid = DataPlayer::getInstance().AddGem(-REVIVE_GEM_PRICE, BookingEventType::REVIVE_LEVEL, remark);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("VelkanBattle: the gem revive could not be stored: ") + e.what());
    showReviveTip(RevivePanel::kTipNotSaved);
  }
  if (paid) {
    DoRevive();
    reviveGem += REVIVE_GEM_PRICE;
  } else if (DataPlayer::getInstance().getNumGem() < REVIVE_GEM_PRICE) {
    showReviveTip(RevivePanel::kTipNotEnoughGems);
  }
  if (SoundController::instance) SoundController::instance->playButton();
}

void VelkanBattle::PressGiveupButton() {
  if (!reviveOfferOpen_) return;
  reviveOfferOpen_ = false;
  GameEnd(0);
  HideRevivePanel(revivePanel.get(), nullptr);
  if (SoundController::instance) SoundController::instance->playGameOver();
}

void VelkanBattle::DoRevive() {
  if (!reviveOfferOpen_ || attemptEnded_) return;
  reviveOfferOpen_ = false;
  reviveNum += 1;
  HideRevivePanel(revivePanel.get(), opNode.get());
  gameState_ = State::InGame;
  gameRunning_ = true;
  if (fight::FighterController* one = p1Fighter.get()) one->Revive();
  roundFighting_ = true;
  OnNewAlert(config->selectedLanguage.revived, nullptr);
}

}  // namespace velkan
