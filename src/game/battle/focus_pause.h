#pragma once
// FocusPause: pauses a running fight when the window loses its focus or is
// minimised (Input counts those moments), bringing up the pause screen as
// Escape does; the fight goes on only when the player resumes it. Logs
// "Fight paused: the window lost its focus".

#include <cstdint>

#include "engine/component.h"

namespace velkan {

class FocusPause : public engine::Component {
 protected:
  void awake() override;
  void update() override;

 private:
  std::uint64_t seen_ = 0;
};

}  // namespace velkan
