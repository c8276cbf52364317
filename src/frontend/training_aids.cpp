/*
 * Turns the practice keys into requests to the training clock and the box display. Each frame
 * update() reads the keys, gives everything up when no free-mode fight runs, ends a step that has
 * had its fixed step, and then acts on the presses. frozen_ and stepping_ mirror what was last
 * asked of the clock.
 */
#include "frontend/training_aids.h"

#include "engine/app.h"
#include "engine/input.h"
#include "engine/renderer.h"
#include "fight/main/fight_main.h"
#include "frontend/fight_view.h"
#include "game/battle/battle_view.h"
#include "game/battle/training_clock.h"
#include "fight/records/texts.h"

namespace frontend {

bool TrainingAids::available() const {
  const fight::GameMode mode = fight::FightMain::gameMode();
  if (mode != fight::GameMode::TrainingRoom && mode != fight::GameMode::VersusMode) return false;
  return battle_.sim() != nullptr;
}

bool TrainingAids::pressed(engine::Key key) {
  const int slot = key == kBoxesKey ? 0 : key == kFreezeKey ? 1 : 2;
  const std::uint64_t count = app().input().pressCount(key);
  const bool fresh = count != seen_[slot];
  seen_[slot] = count;
  return fresh;
}

void TrainingAids::toggleFreeze() {
  if (frozen_) {
    thaw();
    return;
  }
  frozen_ = true;
  stepping_ = false;
  clock_.setTrainingScale(0.0);
}

void TrainingAids::stepOnce() {
  if (!frozen_) toggleFreeze();
  if (stepping_) return;
  stepping_ = true;
  stepFrom_ = app().fixedStepCount();
  clock_.setTrainingScale(kStepTimeScale);
}

// Hands the clock back with nullopt, where a freeze holds it at 0; does nothing unless frozen, so
// update() can call it every frame.
void TrainingAids::thaw() {
  if (!frozen_) return;
  frozen_ = false;
  stepping_ = false;
  clock_.setTrainingScale(std::nullopt);
}

void TrainingAids::update() {
  // All three are read before the early returns, so a press made under the pause screen is used up
  // and does not fire later.
  const bool boxes = pressed(kBoxesKey);
  const bool freeze = pressed(kFreezeKey);
  const bool step = pressed(kStepKey);
  if (!available()) {
    thaw();
    view_.setShowBoxes(false);
    return;
  }
  // Comes before the pause check so that a step under way still ends. With stepFrom_ 100, the
  // clock stops again once the count reads 101.
  if (stepping_ && app().fixedStepCount() > stepFrom_) {
    stepping_ = false;
    clock_.setTrainingScale(0.0);
  }
  // The keys wait while the pause screen is up. (A freeze also reads as
  // paused to the battle, which only compares the time scale.)
  if (battle_.pauseScreenShown()) return;
  if (boxes) view_.setShowBoxes(!view_.showBoxes());
  if (freeze) toggleFreeze();
  if (step) stepOnce();
}

void TrainingAids::draw(engine::Renderer& r) {
  if (!frozen_ || !available()) return;
  engine::TextStyle style;
  style.size = 22;
  style.color = engine::Color{255, 230, 120, 255};
  r.fillRoundedRect({440, 668, 400, 36}, 12, engine::Color{0, 0, 0, 150});
  r.drawText(fight::text("training.frozen"), {440, 668, 400, 36}, style);
}

void TrainingAids::onDestroy() { thaw(); }

}  // namespace frontend
