#pragma once
// HabitTally: what one fighter began over fights, per range (close, mid,
// far) and kind of action (fight::OpponentModel's terms), to compare how
// two players choose their moves: distance() is the total-variation
// distance of their shares in one range (0 the same choices, 1 none in
// common), overallDistance() its mean over the ranges weighted by the
// reference player's actions in each.

#include <array>

#include "fight/ai/opponent_model.h"

namespace velkan {

class HabitTally {
 public:
  // Counts what fighter `player` began between two consecutive states.
  void watch(const fight::FightState& before, const fight::FightState& after, const fight::FighterData& data,
             int player);

  int total(fight::HabitRange range) const;
  double share(fight::HabitRange range, fight::HabitAction action) const;

  // The counts of both.
  static HabitTally merged(const HabitTally& a, const HabitTally& b);

  static double distance(const HabitTally& a, const HabitTally& b, fight::HabitRange range);
  static double overallDistance(const HabitTally& reference, const HabitTally& other);

 private:
  std::array<std::array<int, fight::kHabitActionCount>, fight::kHabitRangeCount> counts_{};
};

}  // namespace velkan
