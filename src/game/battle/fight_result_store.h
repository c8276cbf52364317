#pragma once
// FightResultStore: stores what the end of an attempt writes (the attempt
// row when the fight's start could not insert it, the level passed with its
// stars, the story achievements, the attempt row's result) as one
// transaction, then asks for the upload. A database error (a full disk)
// rolls the whole result back, the in-memory mirrors with it, and keeps the
// result waiting in memory: the fight still ends, the player is told, and
// retry() (run by the FightResultKeeper on a timer and before the game
// exits) stores it once the database takes writes again, oldest first and
// each result once. A store of the App.
//
// The story achievements of a won story fight: STAR with the total of the
// best stars of every level, SPEED with the fight's length in whole seconds
// (rounded up, at least 1; the rounds' fight time), QUICK_PASS_NUM with 1
// when no round was lost.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/data/battle_round_result.h"

namespace velkan {

struct PendingFightResult {
  std::int64_t tryId = 0;  // 0: no attempt row (nothing to update)
  // The attempt row could not be inserted when the fight started: insert
  // it first (tryId follows).
  bool insertPending = false;
  std::int32_t levelCode = 0;
  std::int32_t star = 0;
  bool storyWin = false;  // record the level as passed and post the achievements
  std::int32_t score = 0;
  std::int32_t gem = 0;
  std::int32_t coin = 0;
  std::map<std::string, std::string> stat;
  std::vector<BattleRoundResult> rounds;
  float p1Life = 0.0f;
  float p1MaxLife = 0.0f;
  // Tries that failed so far (the first is logged, the retries are not).
  std::int32_t failedTries = 0;
};

class FightResultStore {
 public:
  static FightResultStore& getInstance();

  // The fight's length for SPEED: the rounds' durations, in whole seconds
  // rounded up, at least 1.
  static std::int32_t fightSeconds(const std::vector<BattleRoundResult>& rounds);
  // Whether player 1 lost no round.
  static bool flawless(const std::vector<BattleRoundResult>& rounds);

  // Stores `result` (after anything still waiting). Empty when all is
  // stored; else the database's error text, and the result waits.
  std::string store(PendingFightResult result);
  // Stores the waiting results, oldest first; true when none waits any more.
  bool retry();
  std::size_t waiting() const { return pending_.size(); }
  const std::string& lastError() const { return lastError_; }
  // One line per waiting result, oldest first: "level 1-3, won with 2
  // stars (attempt 3)", "level 1-2, lost (attempt not stored yet)".
  std::vector<std::string> describeWaiting() const;
  // The number of results that could not be stored since the last call
  // (the keeper tells the player once per result).
  std::size_t takeNewlyWaiting();

 private:
  // Stores one result whole, or rolls it back and keeps it; false then.
  bool storeWhole(PendingFightResult& result);
  static void runSteps(PendingFightResult& result);

  std::deque<PendingFightResult> pending_;
  std::string lastError_;
  std::size_t newlyWaiting_ = 0;
};

}  // namespace velkan
