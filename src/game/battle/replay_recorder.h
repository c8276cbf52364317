#pragma once
// ReplayRecorder: saves every fight the battle scene plays as a replay in
// the ReplayArchive when the fight ends: the fight session's recording with
// its final checksum and a description (both fighters, the stage, the date,
// the mode and level, the winner and the rounds won). It sits on the battle
// driver's object and logs "Replay saved: FILE" (or a warning when the file
// cannot be written; the fight goes on either way).

#include <filesystem>
#include <optional>

#include "engine/component.h"
#include "fight/sim/replay.h"

namespace fight {
struct CharacterInfo;
}

namespace velkan {

class ReplayRecorder : public engine::Component {
 public:
  // The last file saved in this scene, if any.
  const std::optional<std::filesystem::path>& lastSaved() const { return lastSaved_; }

  // The running fight's recording with its description, as it would be
  // saved now; none outside a fight.
  static std::optional<fight::Replay> currentReplay(const fight::CharacterInfo* winner);

 protected:
  void start() override;

 private:
  void save(const fight::CharacterInfo* winner);

  std::optional<std::filesystem::path> lastSaved_;
};

}  // namespace velkan
