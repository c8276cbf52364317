/*
 * Copies Input's current press counts into seen_, so that take() reacts only to later ones.
 */
#include "engine/step_latch.h"

namespace engine {

StepLatch::StepLatch(const Input& input) : input_(input) { resync(); }

void StepLatch::resync() {
  for (int k = 0; k < kKeyCount; ++k) seen_[static_cast<std::size_t>(k)] = input_.pressCount(static_cast<Key>(k));
}

}  // namespace engine
