// BattleTime: the one owner of the time scale, one per App; nothing else
// sets it. The others ask it: the battle driver for its pause and the end of
// a fight, the fighters (through the battle hub) for a knock-out's slow
// motion, the training aids for a freeze or a single step. The scale it sets
// is
//   0                           while the battle is paused,
//   the training override       while the training aids hold the fight,
//   game speed x slow motion    otherwise.
// Resuming from a pause and the end of a fight also end a slow motion, so a
// fight never leaves its slow motion behind.
#pragma once

#include <optional>

#include "game/battle/training_clock.h"

namespace velkan {

class BattleTime final : public TrainingClock {
 public:
  static BattleTime& getInstance();

  // The speed the fight runs at (the global configuration's game speed).
  void setGameSpeed(double speed);
  void setPaused(bool paused);
  void startSlowMotion(double factor);
  void endSlowMotion();
  void setTrainingScale(std::optional<double> scale) override;

  // The scale the owner has set (the App's time scale).
  double scale() const;

 private:
  void apply() const;

  double speed_ = 1.0;
  double slowMotion_ = 1.0;
  bool paused_ = false;
  std::optional<double> training_;
};

}  // namespace velkan
