#pragma once
// TrainingAids: practice tools in a free-mode fight. F1 shows or hides the
// hit and hurt boxes; F2 freezes the simulation (and thaws it again); F3
// advances a frozen fight by exactly one fixed step per press. Freezing asks
// the game's TrainingClock to hold the time scale at 0, without the
// battle's PauseGame (which would bring up the pause screen and an
// interstitial); a step lets the loop run until one more fixed step has
// happened. The battle reads a time scale of 0 as paused, so its HUD keeps
// running frame by frame and the touch controls hide while frozen; while
// the pause screen is up the keys do nothing.

#include <cstdint>
#include <optional>

#include "engine/component.h"
#include "engine/key.h"

namespace velkan {
class BattleView;
class TrainingClock;
}  // namespace velkan

namespace frontend {

class FightView;

class TrainingAids : public engine::Component {
 public:
  static constexpr engine::Key kBoxesKey = engine::Key::F1;
  static constexpr engine::Key kFreezeKey = engine::Key::F2;
  static constexpr engine::Key kStepKey = engine::Key::F3;
  // Time scale while a single step is let through: at most one step a frame.
  static constexpr double kStepTimeScale = 0.5;

  // `battle`, `clock` and `view` outlive the aids.
  TrainingAids(const velkan::BattleView& battle, velkan::TrainingClock& clock, FightView& view)
      : battle_(battle), clock_(clock), view_(view) {}

  bool frozen() const { return frozen_; }
  bool stepping() const { return stepping_; }
  // Whether the aids apply now: a fight is running in a free mode.
  bool available() const;

  void toggleFreeze();
  void stepOnce();

 protected:
  void update() override;
  void draw(engine::Renderer& renderer) override;
  void onDestroy() override;

 private:
  bool pressed(engine::Key key);
  void thaw();

  const velkan::BattleView& battle_;
  velkan::TrainingClock& clock_;
  FightView& view_;
  bool frozen_ = false;
  bool stepping_ = false;
  std::uint64_t stepFrom_ = 0;
  std::uint64_t seen_[3] = {0, 0, 0};
};

}  // namespace frontend
