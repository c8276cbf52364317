/*
 * Decides whether an achievement's next tier can be claimed and pays it out. The claim is first
 * checked against the configuration and the item in memory; then, inside one transaction,
 * DataAchieve::Claim moves the claim index and DataPlayer::AddGem credits the reward. Ending the
 * transaction without a commit undoes the rows but not DataAchieve's items, so the exits after the
 * index has moved put it back by hand.
 */
#include "game/data/achieve_claim.h"

#include "engine/log.h"
#include "game/config/velkan_game_config.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_achieve.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/db_transaction.h"

namespace velkan {
namespace {

const AchieveConfig* configOf(int32_t type) {
  for (const AchieveConfig& config : VelkanGameConfig::config().AchievesConfig) {
    if (config.type == type) return &config;
  }
  return nullptr;
}

}  // namespace

bool AchieveClaim::reached(const AchieveConfig& config, int32_t progress, int32_t idx) {
  const AchieveSubConfig* tier = config.getSub(idx);
  if (tier == nullptr) return false;
  // Progress 0 means that no value has been posted yet, as in DataAchieve::Post. With a goal of
  // 30, progress 25 reaches the tier, while 31 and 0 do not.
  if (config.countType == AchieveCountType::SMALL) return progress != 0 && progress <= tier->goal;
  return progress >= tier->goal;
}

int32_t AchieveClaim::claimableTier(int32_t type) {
  const AchieveConfig* config = configOf(type);
  const DataAchieveItem* item = DataAchieve::getInstance().getItem(type);
  if (config == nullptr || item == nullptr) return -1;
  return reached(*config, item->progress, item->claimIdx) ? item->claimIdx : -1;
}

std::string AchieveClaim::note(int32_t type, int32_t idx) { return std::to_string(type) + "_" + std::to_string(idx); }

AchieveClaim::Result AchieveClaim::claim(int32_t type, int32_t idx) {
  const AchieveConfig* config = configOf(type);
  DataAchieve& achieve = DataAchieve::getInstance();
  const DataAchieveItem* item = achieve.getItem(type);
  if (config == nullptr || item == nullptr || config->getSub(idx) == nullptr) return Result::NoSuchTier;
  if (idx < item->claimIdx) return Result::AlreadyClaimed;
  // Tiers go strictly in order: with claimIdx 2, tier 1 is already claimed and tier 3 is refused
  // even if the progress meets its goal.
  if (idx > item->claimIdx || !reached(*config, item->progress, idx)) return Result::NotReached;
  const int32_t reward = config->getSub(idx)->reward;
  // Copied now because item points at the live map entry, which Claim changes.
  const int32_t claimedBefore = item->claimIdx;
  DataPlayer& player = DataPlayer::getInstance();
  try {
    // Being local to the try block, tx has ended before the handler runs, so reloadBalances reads
    // the balances without this claim's credit.
    DbTransaction tx(DBController::con(), "achieve_claim");
    if (!achieve.Claim(type, idx)) return Result::AlreadyClaimed;
    if (reward > 0 && !player.AddGem(reward, BookingEventType::ACHIEVE_CLAIM, note(type, idx))) {
      engine::Log::warning("AchieveClaim: the reward of " + note(type, idx) + " does not fit the balance");
      achieve.items[type].claimIdx = claimedBefore;
      return Result::NotReached;  // the savepoint rolls the tier back
    }
    tx.commit();
  } catch (...) {
    achieve.items[type].claimIdx = claimedBefore;
    try {
      player.reloadBalances();
    } catch (const std::exception& e) {
      engine::Log::error(std::string("AchieveClaim: balances not read back: ") + e.what());
    }
    throw;
  }
  engine::Log::info("AchieveClaim: claimed " + note(type, idx) + " for " + std::to_string(reward) + " gems");
  return Result::Claimed;
}

}  // namespace velkan
