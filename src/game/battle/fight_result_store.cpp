#include "game/battle/fight_result_store.h"

#include <exception>

#include "engine/app.h"
#include "engine/log.h"
#include "game/config/level_config.h"
#include "game/data/achieve_type.h"
#include "game/data/data_achieve.h"
#include "game/data/data_levels.h"
#include "game/data/data_levels_try.h"
#include "game/data/db_controller.h"
#include "game/data/db_transaction.h"
#include "game/network/booking_controller.h"

namespace velkan {

FightResultStore& FightResultStore::getInstance() {
  return engine::App::current().singletons().get<FightResultStore>();
}

std::int32_t FightResultStore::fightSeconds(const std::vector<BattleRoundResult>& rounds) {
  std::int64_t ms = 0;
  for (const BattleRoundResult& round : rounds) ms += round.duration > 0 ? round.duration : 0;
  // Rounds up, with a minimum of 1: 61200 ms gives 62, and an empty list gives 1.
  const std::int64_t seconds = (ms + 999) / 1000;
  return static_cast<std::int32_t>(seconds < 1 ? 1 : seconds);
}

bool FightResultStore::flawless(const std::vector<BattleRoundResult>& rounds) {
  for (const BattleRoundResult& round : rounds) {
    if (round.winnerIdx != 1) return false;
  }
  return true;
}

void FightResultStore::runSteps(PendingFightResult& r) {
  if (r.insertPending && r.levelCode > 0) r.tryId = DataLevelsTry::getInstance().Insert(r.levelCode);
  if (r.storyWin) {
    DataAchieve& achieve = DataAchieve::getInstance();
    DataLevels::getInstance().Pass(r.levelCode, r.star, r.rounds);
    achieve.Post(AchieveType::STAR, DataLevels::getInstance().getTotalStars());
    achieve.Post(AchieveType::SPEED, fightSeconds(r.rounds));
    if (flawless(r.rounds)) achieve.Post(AchieveType::QUICK_PASS_NUM, 1);
  }
  if (r.tryId > 0) {
    DataLevelsTry::getInstance().UpdateResult(r.tryId, r.star, r.score, r.gem, r.coin, r.stat, r.rounds, r.p1Life,
                                              r.p1MaxLife);
  }
}

bool FightResultStore::storeWhole(PendingFightResult& result) {
  // The stores change their mirrors as each write succeeds; a rolled-back
  // result must leave them as the database has them, or the retry would
  // find the level passed already and skip what depends on it.
  DataLevels& levels = DataLevels::getInstance();
  DataAchieve& achieve = DataAchieve::getInstance();
  const auto levelsBefore = levels.items;
  const auto achieveBefore = achieve.items;
  PendingFightResult attempt = result;
  try {
    DbTransaction tx(DBController::live(), "fight_result");
    runSteps(attempt);
    tx.commit();
  } catch (const std::exception& e) {
    levels.items = levelsBefore;
    achieve.items = achieveBefore;
    lastError_ = e.what();
    if (result.failedTries++ == 0) {
      engine::Log::error("FightResultStore: the result of level " + std::to_string(result.levelCode) +
                         " (attempt " + std::to_string(result.tryId) + ") is not saved yet: " + lastError_);
    }
    return false;
  }
  if (result.failedTries > 0) {
    engine::Log::info("FightResultStore: the result of level " + std::to_string(result.levelCode) +
                      " is stored after " + std::to_string(result.failedTries) + " failed tries");
  }
  result = std::move(attempt);
  if (result.tryId > 0 && BookingController::instance) BookingController::instance->TryReportLevel();
  return true;
}

std::string FightResultStore::store(PendingFightResult result) {
  pending_.push_back(std::move(result));
  if (retry()) return "";
  ++newlyWaiting_;
  return lastError_;
}

bool FightResultStore::retry() {
  const bool recovering = !lastError_.empty();
  while (!pending_.empty()) {
    if (!storeWhole(pending_.front())) return false;
    pending_.pop_front();
  }
  if (recovering) engine::Log::info("FightResultStore: every waiting fight result is stored");
  lastError_.clear();
  return true;
}

std::size_t FightResultStore::takeNewlyWaiting() {
  const std::size_t count = newlyWaiting_;
  newlyWaiting_ = 0;
  return count;
}

std::vector<std::string> FightResultStore::describeWaiting() const {
  std::vector<std::string> lines;
  for (const PendingFightResult& r : pending_) {
    std::string line = "level " + std::to_string(LevelConfig::chapterOf(r.levelCode)) + "-" +
                       std::to_string(r.levelCode % 100) + ", ";
    line += r.star > 0 ? "won with " + std::to_string(r.star) + (r.star == 1 ? " star" : " stars") : "lost";
    line += r.tryId > 0 ? " (attempt " + std::to_string(r.tryId) + ")" : " (attempt not stored yet)";
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace velkan
