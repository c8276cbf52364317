#include "engine/step_latch.h"

namespace engine {

StepLatch::StepLatch(const Input& input) : input_(input) { resync(); }

bool StepLatch::take(Key key) {
  if (key == Key::Unknown || key >= Key::Count) return false;
  auto i = static_cast<std::size_t>(key);
  std::uint64_t presses = input_.pressCount(key);
  bool held = input_.isKeyDown(key) || presses != seen_[i];
  seen_[i] = presses;
  return held;
}

void StepLatch::resync() {
  for (int k = 0; k < kKeyCount; ++k) seen_[static_cast<std::size_t>(k)] = input_.pressCount(static_cast<Key>(k));
}

}  // namespace engine
