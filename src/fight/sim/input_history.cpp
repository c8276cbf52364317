#include "fight/sim/input_history.h"

namespace fight {

namespace {
constexpr int kMotionSequenceLength = 3;
constexpr int kMotionSequences[4][kMotionSequenceLength] = {
    {0, 0, 0},  // None
    {2, 3, 6},  // Qcf
    {2, 1, 4},  // Qcb
    {6, 2, 3},  // Dp
};
}  // namespace

int numpadDirection(InputCommand command, int facing) {
  const int forward = command.x * (facing < 0 ? -1 : 1);
  return 5 + forward + 3 * command.y;
}

void InputHistory::push(InputCommand command) {
  const InputCommand previous = current();
  head_ = static_cast<std::uint8_t>((head_ + 1) % kSteps);
  commands_[head_] = command;
  if (count_ < kSteps) ++count_;
  for (int b = 0; b < kButtonCount; ++b) {
    const auto button = static_cast<Button>(b);
    if (command.held(button) && !previous.held(button)) {
      pressAge_[b] = 0;
    } else if (pressAge_[b] != kNoPress) {
      pressAge_[b] = pressAge_[b] >= kSteps ? kNoPress : static_cast<std::uint8_t>(pressAge_[b] + 1);
    }
  }
}

void InputHistory::clear() { *this = InputHistory{}; }

InputCommand InputHistory::ago(int stepsAgo) const {
  if (stepsAgo < 0 || stepsAgo >= count_) return {};
  return commands_[(head_ + kSteps - stepsAgo) % kSteps];
}

bool InputHistory::punchPair() const {
  if (!buffered(Button::LightPunch) || !buffered(Button::HeavyPunch)) return false;
  const int gap = pressAge(Button::LightPunch) - pressAge(Button::HeavyPunch);
  return gap <= kSuperPairSteps && gap >= -kSuperPairSteps;
}

int InputHistory::recentPressAge(Button button) const {
  for (int i = 0; i < count_; ++i) {
    if (ago(i).held(button) && !ago(i + 1).held(button)) return i;
  }
  return kNoPress;
}

bool InputHistory::matches(Motion motion, int facing) const {
  if (motion == Motion::None) return false;
  const int* sequence = kMotionSequences[static_cast<int>(motion)];
  // Walk back from the newest step looking for the sequence's last
  // direction, then the one before it, and so on.
  int want = kMotionSequenceLength - 1;
  const int window = count_ < kMotionWindowSteps ? count_ : kMotionWindowSteps;
  for (int i = 0; i < window && want >= 0; ++i) {
    if (numpadDirection(ago(i), facing) == sequence[want]) --want;
  }
  return want < 0;
}

}  // namespace fight
