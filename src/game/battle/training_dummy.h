#pragma once
// TrainingDummy: what the training room's opponent does when it is not the
// CPU: it stands, crouches or keeps jumping, and blocks none, all, after
// the first hit of a combo, or at random (decided once per attack), holding
// away from the attacker, low against low hits and standing against
// overheads. It can also play back a short recording of player 1's inputs
// (turned to its own facing), in a loop. It only produces commands, like
// any other input source, so a replay of a training fight plays it again.

#include <cstdint>
#include <vector>

#include "fight/sim/input_command.h"

namespace fight {
class FightSim;
}

namespace velkan {

enum class DummyStance : std::uint8_t { Stand, Crouch, Jump };
enum class DummyBlock : std::uint8_t { None, All, AfterFirstHit, Random };

class TrainingDummy {
 public:
  // Steps after the dummy last stood in a hit that it still blocks
  // everything in the "after first hit" mode.
  static constexpr int kAfterHitSteps = 40;
  // Steps before an attack's first active step that the dummy starts to
  // hold away from it, and how near a projectile must be.
  static constexpr int kBlockLeadSteps = 2;
  static constexpr float kProjectileReach = 260.0f;
  // Longest recording, in steps (five seconds).
  static constexpr std::size_t kMaxRecordingSteps = 300;

  DummyStance stance = DummyStance::Stand;
  DummyBlock block = DummyBlock::None;

  // The dummy's command for this step (it is `player` in `sim`).
  fight::InputCommand decide(const fight::FightSim& sim, int player);

  // --- recording and playback ---
  void startRecording();
  // One step of player 1's input while recording; `facing` is player 1's.
  void record(fight::InputCommand command, int facing);
  void stopRecording();
  bool recording() const { return recording_; }
  std::size_t recordedSteps() const { return recorded_.size(); }
  void setPlayback(bool on) {
    playback_ = on && !recorded_.empty();
    playbackAt_ = 0;
  }
  bool playback() const { return playback_; }

  static const char* stanceName(DummyStance stance);
  static const char* blockName(DummyBlock block);

 private:
  bool threatened(const fight::FightSim& sim, int player, bool& low, bool& overhead) const;
  bool wantsToBlock(const fight::FightSim& sim, int player, bool threat);
  fight::InputCommand stanceCommand() const;

  // A recorded step, forward-relative.
  struct Recorded {
    std::int8_t forward;
    std::int8_t y;
    std::uint8_t buttons;
  };
  std::vector<Recorded> recorded_;
  bool recording_ = false;
  bool playback_ = false;
  std::size_t playbackAt_ = 0;
  std::int64_t lastHitStep_ = -1000000;
  // The random mode's choice for the attack in progress.
  std::int16_t threatMove_ = -1;
  bool threatWasOn_ = false;
  bool blockThisThreat_ = false;
  std::uint32_t random_ = 0x9E3779B9u;
};

}  // namespace velkan
