/*
 * Keeps one process-wide seed in an atomic and derives named streams from it. Call initGlobalSeed
 * before the one-argument forPurpose; until then the seed is 0.
 */
#include "engine/random.h"

#include <atomic>
#include <random>

namespace engine {
namespace {

std::atomic<std::uint64_t> gGlobalSeed{0};

}  // namespace

Random Random::forPurpose(std::string_view purpose) { return forPurpose(globalSeed(), purpose); }

Random Random::forPurpose(std::uint64_t seed, std::string_view purpose) {
  return Random(base::Random::forPurpose(seed, purpose));
}

std::uint64_t Random::initGlobalSeed(std::optional<std::uint64_t> seed) {
  const std::uint64_t value = seed ? *seed : drawOsSeed();
  gGlobalSeed.store(value);
  return value;
}

std::uint64_t Random::globalSeed() { return gGlobalSeed.load(); }

std::uint64_t Random::drawOsSeed() {
  std::random_device device;
  const std::uint64_t high = device();
  // Each draw supplies 32 bits, so two fill the upper and lower halves.
  return (high << 32u) | device();
}

}  // namespace engine
