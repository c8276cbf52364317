/*
 * Stores fight results through a queue of resumable steps. store() appends a result and retry()
 * drains the queue from the front, with runSteps() counting finished steps in the result itself.
 * When a step throws, the result keeps its place and its count, so the next retry() resumes at
 * that step while later results wait behind it.
 */
#include "game/battle/fight_result_store.h"

#include <exception>

#include "engine/app.h"
#include "engine/log.h"
#include "game/data/achieve_type.h"
#include "game/data/data_achieve.h"
#include "game/data/data_levels.h"
#include "game/data/data_levels_try.h"
#include "game/network/booking_controller.h"

namespace velkan {
namespace {

// The order is the execution order: kInsert supplies the tryId that the attempt steps need, and
// kPass runs before kPostStar reads the star total.
enum Step : std::size_t { kInsert, kPass, kPostStar, kPostSpeed, kPostQuick, kUpdateAttempt, kReport, kStepCount };

}  // namespace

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

void FightResultStore::runStep(std::size_t step, PendingFightResult& r) {
  DataAchieve& achieve = DataAchieve::getInstance();
  switch (step) {
    case kInsert:
      if (r.insertPending && r.levelCode > 0) r.tryId = DataLevelsTry::getInstance().Insert(r.levelCode);
      // Reached only when Insert did not throw, so a failed insert stays pending for the retry.
      r.insertPending = false;
      break;
    case kPass:
      if (r.storyWin) DataLevels::getInstance().Pass(r.levelCode, r.star, r.rounds);
      break;
    case kPostStar:
      if (r.storyWin) achieve.Post(AchieveType::STAR, DataLevels::getInstance().getTotalStars());
      break;
    case kPostSpeed:
      if (r.storyWin) achieve.Post(AchieveType::SPEED, fightSeconds(r.rounds));
      break;
    case kPostQuick:
      if (r.storyWin && flawless(r.rounds)) achieve.Post(AchieveType::QUICK_PASS_NUM, 1);
      break;
    case kUpdateAttempt:
      if (r.tryId > 0) {
        DataLevelsTry::getInstance().UpdateResult(r.tryId, r.star, r.score, r.gem, r.coin, r.stat, r.rounds, r.p1Life,
                                                  r.p1MaxLife);
      }
      break;
    case kReport:
      if (r.tryId > 0 && BookingController::instance) BookingController::instance->TryReportLevel();
      break;
    default:
      break;
  }
}

bool FightResultStore::runSteps(PendingFightResult& result) {
  while (result.stepsDone < kStepCount) {
    try {
      runStep(result.stepsDone, result);
    } catch (const std::exception& e) {
      lastError_ = e.what();
      engine::Log::error("FightResultStore: the result of attempt " + std::to_string(result.tryId) +
                         " is kept until it can be stored: " + lastError_);
      return false;
    }
    // Advances only after the step returned: finished steps are not repeated, but one that threw
    // midway runs again from its start.
    ++result.stepsDone;
  }
  return true;
}

std::string FightResultStore::store(PendingFightResult result) {
  pending_.push_back(std::move(result));
  if (retry()) return "";
  // The error may belong to an earlier result that still blocks the queue.
  return lastError_;
}

bool FightResultStore::retry() {
  // Error text left from a failed drain marks this run as a recovery, so it must be read before it
  // is cleared below.
  const bool recovering = !lastError_.empty();
  while (!pending_.empty()) {
    if (!runSteps(pending_.front())) return false;
    pending_.pop_front();
  }
  if (recovering) engine::Log::info("FightResultStore: every waiting fight result is stored");
  lastError_.clear();
  return true;
}

}  // namespace velkan
