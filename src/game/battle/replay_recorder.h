#pragma once
// ReplayRecorder: saves every fight the battle scene plays as a replay in
// the ReplayArchive when the fight ends: the fight session's recording with
// its final checksum and a description (both fighters, the stage, the date,
// the mode and level, the winner and the rounds won). It sits on the battle
// driver's object. The recording is taken on the main thread; turning it
// into text, writing and syncing the file and trimming the archive run as
// one of the App's background jobs, which logs "Replay saved: FILE" (or a
// warning when the file cannot be written; the fight goes on either way).
// Whoever lists the archive waits for those jobs first.

#include <optional>

#include "engine/component.h"
#include "fight/sim/replay.h"

namespace fight {
struct CharacterInfo;
}

namespace velkan {

class ReplayRecorder : public engine::Component {
 public:
  // The running fight's recording with its description, as it would be
  // saved now; none outside a fight.
  static std::optional<fight::Replay> currentReplay(const fight::CharacterInfo* winner);
  // The fight is being left before its end: nothing of it is saved.
  void discard();

 protected:
  void start() override;

 private:
  void save(const fight::CharacterInfo* winner);
  bool discarded_ = false;
};

}  // namespace velkan
