#pragma once
// Latches for fixed-step readers of input. A button counts as held for a
// step when it is down now or was pressed since the reader's previous step,
// so a tap shorter than a step is never lost and counts exactly once.
// StepLatch reads keys from Input; PressLatch is the same rule for any other
// source (an on-screen button).

#include <array>
#include <cstdint>

#include "engine/input.h"
#include "engine/key.h"

namespace engine {

// One boolean source: call press()/release() as the source changes and
// take() once per step.
class PressLatch {
 public:
  void press() {
    down_ = true;
    latched_ = true;
  }
  void release() { down_ = false; }
  bool isDown() const { return down_; }
  // Held for this step: down now or pressed since the last take().
  bool take() {
    bool held = down_ || latched_;
    latched_ = false;
    return held;
  }

 private:
  bool down_ = false;
  bool latched_ = false;
};

// Per-reader view of Input's keys. Several readers can latch the same keys
// independently (each remembers which presses it has seen).
class StepLatch {
 public:
  explicit StepLatch(const Input& input);
  // Held for this step: down now or pressed since this latch last took it.
  bool take(Key key) {
    if (key == Key::Unknown || key >= Key::Count) return false;
    const auto i = static_cast<std::size_t>(key);
    const std::uint64_t presses = input_.pressCount(key);
    const bool held = input_.isKeyDown(key) || presses != seen_[i];
    seen_[i] = presses;
    return held;
  }
  // Forgets presses made so far (e.g. when a fight starts).
  void resync();

 private:
  const Input& input_;
  std::array<std::uint64_t, kKeyCount> seen_{};
};

}  // namespace engine
