// VelkanBattle: the end of an attempt (statistics, the stored result, the
// report, analytics, the outcome shown to the player) and the guarded
// interstitial attempts.
#include <fmt/format.h>

#include <string>

#include "engine/log.h"
#include "engine/time.h"
#include "fight/records/fight_globals.h"
#include "fight/session/fighter_controller.h"
#include "game/ads/ad_controller.h"
#include "game/battle/fight_outcome.h"
#include "game/battle/fight_result_store.h"
#include "game/battle/velkan_battle.h"
#include "game/config/velkan_game_config.h"
#include "game/data/achieve_claim.h"
#include "game/data/data_achieve.h"
#include "game/data/data_levels.h"
#include "game/data/data_player.h"
#include "game/services/event_controller.h"
#include "fight/records/texts.h"

namespace velkan {

// Holds only the revive counters. GameEnd adds STAT_INTER_AD itself, because getting that code
// runs TryShowInterstitial, which writes members and so cannot be called from this const method.
VelkanBattle::Statistics VelkanBattle::GenStatistic() const {
  Statistics stat;
  stat[STAT_REVIVE_NUM] = std::to_string(reviveNum);
  stat[STAT_REVIVE_AD] = std::to_string(reviveAd);
  stat[STAT_REVIVE_GEM] = std::to_string(reviveGem);
  stat[STAT_REVIVE_CANT] = std::to_string(reviveCant);
  return stat;
}

// A star of 0 stands for a loss, a give-up or an early exit; a win passes its star count. The
// result is stored before the outcome is filled and OnGameEnds is fired, so listeners can already
// read both.
void VelkanBattle::GameEnd(std::int32_t star) {
  if (attemptEnded_) {
    // A late caller (a revive or a give-up after the end) never rewrites it.
    engine::Log::warning("VelkanBattle.GameEnd: the attempt has ended already");
    return;
  }
  // Set before any other work, so a listener that calls back into GameEnd stops at the guard
  // above.
  attemptEnded_ = true;
  // An ad still waiting out its reward grace finds the offer closed and no longer revives.
  reviveOfferOpen_ = false;
  gameState_ = State::Complete;
  sessionLength = engine::Time::localNow().microsSince(beginTime);
  engine::Log::info(fmt::format("session length {} seconds", static_cast<double>(sessionLength) / 1e6));
  const fight::FightGlobals& g = fight::FightGlobals::getInstance();
  PendingFightResult result;
  result.tryId = _tryId;
  // True when a set-up level fight has no attempt id yet: _tryId 0 with levelCode 7 gives true,
  // while levelCode 0 gives false and, without an id, leaves the statistics empty.
  result.insertPending = _tryId == 0 && levelCode > 0 && fightStarted_;
  result.levelCode = g.currentLevelCode;
  result.star = star;
  result.storyWin = star > 0 && g.gameMode == fight::GameMode::StoryMode && g.currentLevelCode > 0;
  result.score = Score;
  result.gem = Gem;
  result.coin = coinAdd;
  result.rounds = roundsResult;
  if (const fight::FighterController* one = p1Fighter.get()) {
    result.p1Life = one->currentLife();
    result.p1MaxLife = one->maxLife();
  }
  const bool attempt = _tryId > 0 || result.insertPending;
  if (attempt) {
    result.stat = GenStatistic();
    // A check only, made before store() because the code goes into the stored statistics; the real
    // attempt follows at the end of this method.
    result.stat[STAT_INTER_AD] = std::to_string(TryShowInterstitial(true, kMinSessionSeconds));
  } else {
    result.stat.clear();
  }
  const std::string error = FightResultStore::getInstance().store(std::move(result));
  if (attempt && EventController::instance) EventController::instance->levelEnd(levelCode);
  fillOutcome(star, error);
  OnGameEnds(_winner, _loser);
  if (showAdDelayMs <= 0) {
    TryShowInterstitial(false, kMinSessionSeconds);
  } else {
    startTask(TryShowInterstitialAfter(static_cast<float>(showAdDelayMs) * 0.001f, kMinSessionSeconds));
  }
  if (AdController::instance) AdController::instance->ShowBanner();
}

void VelkanBattle::snapshotAchievements() {
  achieveAtStart_.clear();
  for (const auto& [type, item] : DataAchieve::getInstance().items) achieveAtStart_[type] = item.progress;
}

void VelkanBattle::fillOutcome(std::int32_t star, const std::string& storageError) {
  FightOutcome o;
  o.valid = true;
  o.levelCode = levelCode;
  o.won = star > 0;
  // Needs a recorded winner other than player 1, so QuitEarly before FireGameEnds has set _winner
  // leaves this false.
  o.gaveUp = star == 0 && _winner != nullptr && _winner != config->player1Character.get();
  o.stars = star;
  o.bestStars = levelCode > 0 ? DataLevels::getInstance().getStar(levelCode) : star;
  if (o.bestStars < star) o.bestStars = star;  // not stored yet (a storage error)
  // Rounds a started second up: 12.3 becomes 13, while 12.0 stays 12 and 0 stays 0.
  o.timeLeftSeconds = static_cast<std::int32_t>(timer + 0.999f);
  if (const fight::FighterController* one = p1Fighter.get()) {
    const float max = one->maxLife();
    // The fraction is cut off: 45 of 200 life gives 22. A zero maximum gives 0 instead of a
    // division by zero.
    o.lifeLeftPercent = max > 0.0f ? static_cast<std::int32_t>(one->currentLife() / max * 100.0f) : 0;
  }
  // The rounds as the HUD and the replay count them: a revive gives the
  // opponent's last round back, so it is not also counted as lost (the
  // per-round list keeps the round lost before the revive).
  const fight::FighterController* two = p2Fighter.get();
  if (const fight::FighterController* one = p1Fighter.get(); one && two) {
    o.roundsWon = one->wonRounds();
    o.roundsLost = two->wonRounds();
  } else {
    // Fallback when a fighter is gone. A round without a winner has winnerIdx 0 and counts as lost
    // here.
    for (const BattleRoundResult& round : roundsResult) (round.winnerIdx == 1 ? o.roundsWon : o.roundsLost) += 1;
  }
  o.revives = reviveNum;
  o.reviveGems = reviveGem;
  const GameConfigData& cfg = VelkanGameConfig::config();
  for (const AchieveConfig& achieve : cfg.AchievesConfig) {
    const DataAchieveItem* item = DataAchieve::getInstance().getItem(achieve.type);
    auto before = achieveAtStart_.find(achieve.type);
    if (item == nullptr || before == achieveAtStart_.end()) continue;
    // Lists the unclaimed tiers this fight reached. With claimIdx 1, tiers 1 and 2 reached now and
    // only tier 1 at the start, index 1 is skipped and index 2 is listed as tier 3. The break
    // relies on tiers being in rising order.
    for (std::int32_t idx = item->claimIdx; idx < static_cast<std::int32_t>(achieve.subList.size()); ++idx) {
      if (!AchieveClaim::reached(achieve, item->progress, idx)) break;
      if (AchieveClaim::reached(achieve, before->second, idx)) continue;
      const std::int32_t gems = achieve.subList[static_cast<std::size_t>(idx)].reward;
      o.rewards.push_back(
          {fight::text("results.rewardClaim", {{"%achievement%", achieve.title},
                                                {"%tier%", fight::format::count(idx + 1)},
                                                {"%gems%", fight::format::counted(gems, "unit.gems")}}),
           gems});
    }
  }
  for (std::int32_t id : boostersUsed) {
    const ItemConfig* item = cfg.getItem(id);
    o.boostersUsed.push_back(item ? item->name : std::to_string(id));
  }
  o.storageError = storageError;
  LastFightOutcome::getInstance().outcome = std::move(o);
}

// The session length is measured after the wait, so the delay counts towards the minimum: a fight
// ended at 9 seconds with a 2 second delay passes a minimum of 10.
engine::Task VelkanBattle::TryShowInterstitialAfter(float delay, std::int32_t minSessionLen) {
  co_await engine::waitSeconds(delay);
  TryShowInterstitial(false, minSessionLen);
}

// The early returns leave interAd unchanged and send no event.
std::int32_t VelkanBattle::TryShowInterstitial(bool onlyCheck, std::int32_t minSessionLen) {
  if (DataPlayer::getInstance().IsRmAd()) return INTER_RM_AD;
  AdController* ads = AdController::instance;
  if (!ads) return INTER_NO_CONTROLLER;
  sessionLength = engine::Time::localNow().microsSince(beginTime);
  if (static_cast<double>(sessionLength) / 1e6 < static_cast<double>(minSessionLen)) return INTER_SESSION_SHORT;
  // A check overwrites interAd too, but only a real attempt is reported to the event controller.
  interAd = ads->TryShowInterstitial(onlyCheck);
  if (onlyCheck) return interAd;
  if (EventController::instance) EventController::instance->adInterLevelEnd(levelCode, interAd);
  return interAd;
}

}  // namespace velkan
