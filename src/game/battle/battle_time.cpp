/*
 * Recomputes the App's time scale from stored inputs: each setter changes its own input and calls
 * apply(), which combines them all afresh.
 */
#include "game/battle/battle_time.h"

#include "engine/app.h"

namespace velkan {

BattleTime& BattleTime::getInstance() { return engine::App::current().singletons().get<BattleTime>(); }

void BattleTime::setGameSpeed(double speed) {
  speed_ = speed;
  apply();
}

void BattleTime::setPaused(bool paused) {
  paused_ = paused;
  if (!paused) slowMotion_ = 1.0;
  apply();
}

void BattleTime::startSlowMotion(double factor) {
  slowMotion_ = factor;
  apply();
}

void BattleTime::endSlowMotion() {
  slowMotion_ = 1.0;
  apply();
}

void BattleTime::setTrainingScale(std::optional<double> scale) {
  training_ = scale;
  apply();
}

double BattleTime::scale() const { return engine::App::current().timeScale(); }

void BattleTime::apply() const {
  double scale = speed_ * slowMotion_;
  // Later lines win: speed 1.5 with slow motion 0.2 gives 0.3, a training scale replaces that, and
  // a pause overrides both.
  if (training_) scale = *training_;
  if (paused_) scale = 0.0;
  engine::App::current().setTimeScale(scale);
}

}  // namespace velkan
