#pragma once
// ReplayPlayer: plays a saved replay on screen. It builds a simulation of
// the replay's fighters and stage from the loaded roster and steps it from
// the replay, once per fixed step at speed 1, faster or slower at other
// speeds; it can pause, step one frame while paused and start over. The
// front-end draws its simulation as it draws a live fight (through
// LiveBattleView), and the viewer screen shows its progress. One lives at a
// time (instance).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "fight/sim/fight_sim.h"
#include "fight/sim/replay.h"

namespace velkan {

class ReplayPlayer : public engine::Component {
 public:
  // Playback speeds, slowest first; index kNormalSpeed is real time.
  static constexpr double kSpeeds[] = {0.25, 0.5, 1.0, 2.0, 4.0};
  static constexpr std::size_t kNormalSpeed = 2;

  static ReplayPlayer* instance;

  explicit ReplayPlayer(fight::Replay replay) : replay_(std::move(replay)) {}

  // False (with the reason) when the roster lacks the replay's fighters or
  // stage; the player then shows nothing.
  bool ready() const { return sim_ != nullptr; }
  const std::string& error() const { return error_; }
  const fight::Replay& replay() const { return replay_; }
  const fight::FightSim* sim() const { return sim_.get(); }

  std::size_t stepIndex() const { return cursor_ ? cursor_->stepIndex() : 0; }
  std::size_t stepCount() const { return replay_.steps.size(); }
  bool finished() const { return !cursor_ || cursor_->finished(); }
  // The first step whose stored checksum the playback did not reproduce.
  std::optional<std::size_t> firstMismatch() const { return firstMismatch_; }

  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  void togglePause() { paused_ = !paused_; }
  // One step while paused (pauses first when playing).
  void stepFrame();
  void faster();
  void slower();
  double speed() const { return kSpeeds[speed_]; }
  void restart();

 protected:
  void awake() override;
  void fixedUpdate() override;
  void onDestroy() override;

 private:
  void advance();

  fight::Replay replay_;
  std::unique_ptr<fight::FightSim> sim_;
  std::unique_ptr<fight::Replay::Cursor> cursor_;
  std::string error_;
  std::optional<std::size_t> firstMismatch_;
  bool paused_ = false;
  std::size_t speed_ = kNormalSpeed;
  double owed_ = 0.0;  // steps due and not yet run at this speed
};

}  // namespace velkan
