// InputHistory: the last steps of one fighter's commands, the presses it
// still remembers and the motions read from them. A plain value kept inside
// FighterState, so it is saved, restored and hashed with the fighter.
//
// A press is a button down in this command and up in the previous one; it
// stays usable for kPressBufferSteps steps, so a press a little early still
// comes out when the fighter can act. Motions are read relative to the
// fighter's facing: qcf is down, down-forward, forward within
// kMotionWindowSteps steps; qcb the same towards the back; dp is forward,
// down, down-forward.
#pragma once

#include <cstdint>

#include "fight/sim/input_command.h"

namespace fight {

enum class Motion : std::uint8_t { None = 0, Qcf = 1, Qcb = 2, Dp = 3 };

class InputHistory {
 public:
  static constexpr int kSteps = 15;
  static constexpr int kPressBufferSteps = 4;
  static constexpr int kMotionWindowSteps = 12;
  static constexpr int kSuperPairSteps = 2;
  static constexpr std::uint8_t kNoPress = 0xFF;

  // Records the command of a new step and ages the remembered presses.
  // During hitstop (`age` false) new presses are recorded but the ones
  // remembered do not age, so a press made in the freeze still comes out.
  void push(InputCommand command, bool age = true);
  void clear();

  // The command `stepsAgo` steps back (0 = this step); neutral past the end.
  InputCommand ago(int stepsAgo) const;
  InputCommand current() const { return ago(0); }
  int count() const { return count_; }

  // Steps since `button` was last pressed (0 = this step), or kNoPress.
  int pressAge(Button button) const { return pressAge_[static_cast<int>(button)]; }
  // A press of `button` still in the buffer.
  bool buffered(Button button) const { return pressAge(button) < kPressBufferSteps; }
  // Forget a press once a move has used it, so it starts one move only.
  void consume(Button button) { pressAge_[static_cast<int>(button)] = kNoPress; }
  // Both punches buffered and pressed within kSuperPairSteps of each other.
  bool punchPair() const;
  // Steps since `button` last went down, read from the recorded commands
  // whether or not a move used the press; kNoPress when not in the history.
  int recentPressAge(Button button) const;

  // Whether `motion` was entered within the window, for a fighter facing
  // `facing` (+1 right, -1 left).
  bool matches(Motion motion, int facing) const { return motionAge(motion, facing) >= 0; }
  // Steps since the newest complete entry of `motion` ended (its last
  // direction), or -1 when it was not entered within the window. Of two
  // motions that both match, the one that ended later is the one meant: a
  // forward followed by a quarter-circle forward is the quarter-circle.
  int motionAge(Motion motion, int facing) const;
  // Both light punch and light kick pressed within kSuperPairSteps of each
  // other, the newer press at most `withinSteps` ago (a throw or a tech).
  bool throwPair(int withinSteps = kPressBufferSteps - 1) const;
  // The same read from the recorded commands, whether or not a move used
  // the presses (a tech may come from a throw the fighter started itself).
  bool throwInputWithin(int withinSteps) const;

 private:
  friend struct StateFields;  // lists the fields for the checksum's test

  InputCommand commands_[kSteps] = {};
  std::uint8_t head_ = 0;   // index of the newest command
  std::uint8_t count_ = 0;  // commands recorded, at most kSteps
  std::uint8_t pressAge_[kButtonCount] = {kNoPress, kNoPress, kNoPress, kNoPress, kNoPress};
};

// Numpad notation of a command seen by a fighter facing `facing`:
// 5 neutral, 6 forward, 4 back, 2 down, 3 down-forward, 1 down-back, 8 up...
int numpadDirection(InputCommand command, int facing);

}  // namespace fight
