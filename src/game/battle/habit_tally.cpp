/*
 * Counts a fighter's actions in a table of range by action, then compares two such tables through
 * shares, so players with different numbers of actions can be set side by side.
 */
#include "game/battle/habit_tally.h"

#include <cmath>

namespace velkan {

void HabitTally::watch(const fight::FightState& before, const fight::FightState& after, const fight::FighterData& data,
                       int player) {
  const int i = player == 2 ? 1 : 0;
  if (const auto a = fight::OpponentModel::actionOf(before.fighters[i], after.fighters[i], data)) {
    // The range is taken from the state before the action, where the choice was made.
    const auto range = static_cast<std::size_t>(fight::OpponentModel::situationOf(before, player).range);
    ++counts_[range][static_cast<std::size_t>(*a)];
  }
}

int HabitTally::total(fight::HabitRange range) const {
  int t = 0;
  for (int c : counts_[static_cast<std::size_t>(range)]) t += c;
  return t;
}

double HabitTally::share(fight::HabitRange range, fight::HabitAction action) const {
  const int t = total(range);
  // An empty range gives 0 for each action instead of dividing by zero.
  return t > 0 ? static_cast<double>(counts_[static_cast<std::size_t>(range)][static_cast<std::size_t>(action)]) / t
               : 0.0;
}

HabitTally HabitTally::merged(const HabitTally& a, const HabitTally& b) {
  HabitTally out = a;
  for (std::size_t r = 0; r < out.counts_.size(); ++r) {
    for (std::size_t i = 0; i < out.counts_[r].size(); ++i) out.counts_[r][i] += b.counts_[r][i];
  }
  return out;
}

double HabitTally::distance(const HabitTally& a, const HabitTally& b, fight::HabitRange range) {
  double d = 0;
  for (int i = 0; i < fight::kHabitActionCount; ++i) {
    const auto action = static_cast<fight::HabitAction>(i);
    d += std::abs(a.share(range, action) - b.share(range, action));
  }
  // Halved because a share moved between actions is counted twice: 0.7/0.3 against 0.4/0.6 sums to
  // 0.6 and gives 0.3.
  return d / 2;
}

double HabitTally::overallDistance(const HabitTally& reference, const HabitTally& other) {
  double weighted = 0, weight = 0;
  for (int r = 0; r < fight::kHabitRangeCount; ++r) {
    const auto range = static_cast<fight::HabitRange>(r);
    // Weights of 30 and 10 with distances 0.2 and 0.6 give 12 / 40 = 0.3. Swapping the arguments
    // can change the result, as only the reference sets the weights.
    weighted += reference.total(range) * distance(reference, other, range);
    weight += reference.total(range);
  }
  return weight > 0 ? weighted / weight : 0.0;
}

}  // namespace velkan
