/*
 * Keeps a fighter's recent commands in a ring and answers questions about presses and motions from
 * it. push() feeds two records: the ring of raw commands, and a per-button press age that
 * consume() can erase. buffered(), punchPair() and throwPair() use the ages, so a spent press no
 * longer counts, while recentPressAge() and throwInputWithin() go back to the raw commands and
 * still see it. motionAge() also reads the ring, through numpadDirection().
 */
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
  // Facing left, x -1 and y -1 give forward +1, so 5 + 1 - 3 = 3, down-forward.
  return 5 + forward + 3 * command.y;
}

void InputHistory::push(InputCommand command, bool age) {
  // Must be read before head_ moves, or each button would be compared with itself and no press
  // would be found.
  const InputCommand previous = current();
  head_ = static_cast<std::uint8_t>((head_ + 1) % kSteps);
  commands_[head_] = command;
  if (count_ < kSteps) ++count_;
  for (int b = 0; b < kButtonCount; ++b) {
    const auto button = static_cast<Button>(b);
    if (command.held(button) && !previous.held(button)) {
      pressAge_[b] = 0;
    } else if (pressAge_[b] != kNoPress && age) {
      // An age of 15 turns into kNoPress on the next ageing step, so the counter cannot wrap round
      // to a fresh press.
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

int InputHistory::motionAge(Motion motion, int facing) const {
  if (motion == Motion::None) return -1;
  const int* sequence = kMotionSequences[static_cast<int>(motion)];
  // Walk back from the newest step looking for the sequence's last
  // direction, then the one before it, and so on.
  int want = kMotionSequenceLength - 1;
  int end = -1;
  const int window = count_ < kMotionWindowSteps ? count_ : kMotionWindowSteps;
  for (int i = 0; i < window && want >= 0; ++i) {
    // Steps that don't match are skipped, so extra directions between the wanted ones do not break
    // a motion. For qcf, 2, 3, 6, 5 with 5 newest sets end to 1 and returns 1.
    if (numpadDirection(ago(i), facing) != sequence[want]) continue;
    if (want == kMotionSequenceLength - 1) end = i;
    --want;
  }
  return want < 0 ? end : -1;
}

bool InputHistory::throwPair(int withinSteps) const {
  const int lp = pressAge(Button::LightPunch);
  const int lk = pressAge(Button::LightKick);
  // Both ages must be within the limit: with withinSteps 3, ages 0 and 2 pass but 2 and 4 fail.
  if (lp == kNoPress || lk == kNoPress || lp > withinSteps || lk > withinSteps) return false;
  return lp - lk <= kSuperPairSteps && lk - lp <= kSuperPairSteps;
}

bool InputHistory::throwInputWithin(int withinSteps) const {
  const int lp = recentPressAge(Button::LightPunch);
  const int lk = recentPressAge(Button::LightKick);
  if (lp == kNoPress || lk == kNoPress || lp > withinSteps || lk > withinSteps) return false;
  return lp - lk <= kSuperPairSteps && lk - lp <= kSuperPairSteps;
}

}  // namespace fight
