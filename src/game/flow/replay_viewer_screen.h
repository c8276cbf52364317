#pragma once
// ReplayViewerScreen: plays one replay over the fight picture (its backdrop
// is see-through) with the fighters' names and life on top and a control
// bar below: "PlayPauseButton", "StepButton" (one frame, pauses), "SlowerButton",
// "FasterButton", "RestartButton" and "BackButton" (to the replays list). The
// "Progress" label shows the step, the speed and whether playback still
// agrees with the checksums stored in the file.

#include <filesystem>

#include "engine/handle.h"
#include "fight/ports/game_screen.h"
#include "fight/sim/replay.h"

namespace engine {
class GameObject;
}

namespace fight {
struct ScreenTemplate;
}

namespace velkan {

class ReplayPlayer;

class ReplayViewerScreen : public fight::GameScreen {
 public:
  static void build(engine::GameObject& root);
  static const fight::ScreenTemplate& screenTemplate();
  // Hides the current screen and shows the viewer playing `replay`.
  static void Open(fight::Replay replay);

  ReplayPlayer* player() const;
  void GoBack();

 protected:
  void update() override;

 private:
  void refresh();
  engine::Handle<ReplayPlayer> player_;
};

}  // namespace velkan
