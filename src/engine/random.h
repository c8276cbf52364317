// Random: the game's pseudo-random generator (base::Random, a PCG32 stream
// per purpose) with the global seed: the seed of the run, given on the
// command line or drawn from the operating system, under which every
// purpose's stream is derived unless a seed is named.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/random.h"

namespace engine {

class Random : public base::Random {
 public:
  using base::Random::Random;
  constexpr Random() = default;
  Random(const base::Random& stream) : base::Random(stream) {}  // NOLINT: a stream is a Random

  // The stream of `purpose` under the global seed / under `seed`.
  static Random forPurpose(std::string_view purpose);
  static Random forPurpose(std::uint64_t seed, std::string_view purpose);

  // The global seed: `seed` when given, else one drawn from the operating
  // system. Returns the seed in use so the caller can log it.
  static std::uint64_t initGlobalSeed(std::optional<std::uint64_t> seed);
  static std::uint64_t globalSeed();
  static std::uint64_t drawOsSeed();
};

}  // namespace engine
