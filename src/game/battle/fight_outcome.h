#pragma once
// FightOutcome: what the player is shown after a story fight, made by the
// battle driver when the attempt ends and kept (a store of the App) for the
// results screen: won or lost, the stars of this attempt and the best so
// far, the time and life left, the rounds, the rewards the fight brought
// (achievement tiers that became claimable, with their gems; boosters used;
// gems paid for revives) and, when the result could not be stored, the
// error (the result is kept and stored once that works again).

#include <cstdint>
#include <string>
#include <vector>

namespace velkan {

struct FightOutcome {
  struct Reward {
    std::string text;  // "Star Hunter 1: 10 gems to claim"
    std::int32_t gems = 0;
  };

  bool valid = false;  // an attempt ended since the app started
  std::int32_t levelCode = 0;
  bool won = false;
  bool gaveUp = false;         // lost and given up at the revive offer
  std::int32_t stars = 0;      // this attempt (0 when lost)
  std::int32_t bestStars = 0;  // best of the level after this attempt
  std::int32_t timeLeftSeconds = 0;
  std::int32_t lifeLeftPercent = 0;
  std::int32_t roundsWon = 0;
  std::int32_t roundsLost = 0;
  std::int32_t revives = 0;
  std::int32_t reviveGems = 0;
  std::vector<Reward> rewards;
  std::vector<std::string> boostersUsed;
  // Empty when everything was stored.
  std::string storageError;

  // What the next star of the level needs, from the best so far (empty at 3).
  static std::string nextStarHint(std::int32_t bestStars);
};

// The outcome of the last ended attempt (a store of the App).
class LastFightOutcome {
 public:
  static LastFightOutcome& getInstance();
  FightOutcome outcome;
};

}  // namespace velkan
