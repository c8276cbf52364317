#pragma once
// ReplayOpener: opens one replay as soon as the main menu is up (velkan
// --replay FILE): the viewer plays it, and Back leads to the replays list.

#include "engine/component.h"
#include "fight/sim/replay.h"

namespace velkan {

class ReplayOpener : public engine::Component {
 public:
  explicit ReplayOpener(fight::Replay replay) : replay_(std::move(replay)) {}
  bool opened() const { return opened_; }

 protected:
  void awake() override;
  void update() override;

 private:
  fight::Replay replay_;
  bool opened_ = false;
};

}  // namespace velkan
