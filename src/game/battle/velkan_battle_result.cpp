// VelkanBattle: the end of an attempt (statistics, the stored attempt row,
// the report, analytics) and the guarded interstitial attempts.
#include <fmt/format.h>

#include <string>

#include "engine/log.h"
#include "engine/time.h"
#include "fight/session/fighter_controller.h"
#include "game/ads/ad_controller.h"
#include "game/battle/velkan_battle.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/network/booking_controller.h"
#include "game/services/event_controller.h"

namespace velkan {

VelkanBattle::Statistics VelkanBattle::GenStatistic() const {
  Statistics stat;
  stat[STAT_REVIVE_NUM] = std::to_string(reviveNum);
  stat[STAT_REVIVE_AD] = std::to_string(reviveAd);
  stat[STAT_REVIVE_GEM] = std::to_string(reviveGem);
  stat[STAT_REVIVE_CANT] = std::to_string(reviveCant);
  return stat;
}

void VelkanBattle::GameEnd(std::int32_t star) {
  gameState_ = State::Complete;
  sessionLength = engine::Time::localNow().microsSince(beginTime);
  engine::Log::info(fmt::format("session length {} seconds", static_cast<double>(sessionLength) / 1e6));
  if (_tryId > 0) {
    Statistics stat = GenStatistic();
    stat[STAT_INTER_AD] = std::to_string(TryShowInterstitial(true, kMinSessionSeconds));
    const fight::FighterController* one = p1Fighter.get();
    DataLevelsTry::getInstance().UpdateResult(_tryId, star, Score, Gem, coinAdd, stat, roundsResult,
                                              one ? one->currentLife() : 0.0f, one ? one->maxLife() : 0.0f);
    if (BookingController::instance) BookingController::instance->TryReportLevel();
    if (EventController::instance) EventController::instance->levelEnd(levelCode);
  }
  OnGameEnds(_winner, _loser);
  if (showAdDelayMs <= 0) {
    TryShowInterstitial(false, kMinSessionSeconds);
  } else {
    startTask(TryShowInterstitialAfter(static_cast<float>(showAdDelayMs) * 0.001f, kMinSessionSeconds));
  }
  if (AdController::instance) AdController::instance->ShowBanner();
}

engine::Task VelkanBattle::TryShowInterstitialAfter(float delay, std::int32_t minSessionLen) {
  co_await engine::waitSeconds(delay);
  TryShowInterstitial(false, minSessionLen);
}

std::int32_t VelkanBattle::TryShowInterstitial(bool onlyCheck, std::int32_t minSessionLen) {
  if (DataPlayer::getInstance().IsRmAd()) return INTER_RM_AD;
  AdController* ads = AdController::instance;
  if (!ads) return INTER_NO_CONTROLLER;
  sessionLength = engine::Time::localNow().microsSince(beginTime);
  if (static_cast<double>(sessionLength) / 1e6 < static_cast<double>(minSessionLen)) return INTER_SESSION_SHORT;
  interAd = ads->TryShowInterstitial(onlyCheck);
  if (onlyCheck) return interAd;
  if (EventController::instance) EventController::instance->adInterLevelEnd(levelCode, interAd);
  return interAd;
}

}  // namespace velkan
