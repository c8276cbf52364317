// AchieveClaim: a player's claim of an achievement tier. The next tier of an achievement can
// be claimed once its progress has reached the tier's goal (SMALL achievements: a value at or
// below the goal; the others: at or above it). A claim marks the tier in t_achieve and
// credits its reward in gems with the ledger event ACHIEVE_CLAIM (note: the type, "_" and
// the tier index) in one transaction, so it lands whole or not at all and a tier is never
// paid twice: a second claim of the same tier finds it claimed already.
#pragma once

#include <cstdint>
#include <string>

namespace velkan {

struct AchieveConfig;

class AchieveClaim {
 public:
  enum class Result { Claimed, NotReached, AlreadyClaimed, NoSuchTier };

  // Whether `progress` reaches the goal of tier `idx` of `config`.
  static bool reached(const AchieveConfig& config, int32_t progress, int32_t idx);
  // The next tier of achievement `type` when it can be claimed now: its index, else -1.
  static int32_t claimableTier(int32_t type);
  // "<type>_<idx>", the ledger note of a claim.
  static std::string note(int32_t type, int32_t idx);

  // Claims tier `idx` of achievement `type`. Database errors are thrown after everything in
  // memory has been put back as it was stored.
  static Result claim(int32_t type, int32_t idx);
};

}  // namespace velkan
