// Random: the one pseudo-random generator of the game. A PCG32 generator
// (64-bit state, 32-bit output) with its own range mapping, so a seed gives
// the same numbers with every compiler and standard library. Each purpose
// ("ai", "battle", "ads", ...) gets its own stream derived from a seed and
// the purpose's name, so drawing for one never shifts another. The state is
// a plain value: a fighter can hold one, copy, compare and hash it. It
// depends on nothing but the standard library, so the fight simulation can
// hold one without the engine; engine::Random adds the global seed.
#pragma once

#include <cstdint>
#include <string_view>

namespace base {

class Random {
 public:
  // A fixed stream (seed 0, purpose ""); prefer forPurpose.
  constexpr Random() = default;
  Random(std::uint64_t seed, std::uint64_t stream);

  // The stream of `purpose` under `seed`.
  static Random forPurpose(std::uint64_t seed, std::string_view purpose);

  // FNV-1a 64 of the bytes; stable across platforms.
  static std::uint64_t hashName(std::string_view name);

  std::uint32_t nextU32();
  std::uint64_t nextU64();
  // Uniform in [0, bound); 0 when bound is 0. Unbiased (rejection).
  std::uint32_t below(std::uint32_t bound);
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the
  // range is empty.
  std::int32_t range(std::int32_t minInclusive, std::int32_t maxExclusive);
  // Uniform integer in [minInclusive, maxInclusive].
  std::int32_t rangeInclusive(std::int32_t minInclusive, std::int32_t maxInclusive);
  // Uniform in [0, 1) with 53 / 24 bits.
  double nextDouble();
  float nextFloat();
  // Uniform in [minValue, maxValue).
  float range(float minValue, float maxValue);
  // True with probability p (p <= 0 never, p >= 1 always).
  bool chance(double p);

  std::uint64_t state() const { return state_; }
  std::uint64_t increment() const { return inc_; }
  bool operator==(const Random&) const = default;

 private:
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
  std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace base
