// TrainingClock: what the training aids may ask of the fight's time: an
// override of the time scale (0 to freeze, a small scale while one step is
// let through) or none to let the fight run again at the speed the battle
// set. BattleTime implements it; the game hands it to the front-end at
// start-up.
#pragma once

#include <optional>

namespace velkan {

class TrainingClock {
 public:
  virtual ~TrainingClock() = default;
  virtual void setTrainingScale(std::optional<double> scale) = 0;
};

}  // namespace velkan
