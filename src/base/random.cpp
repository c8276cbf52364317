/*
 * Produces reproducible pseudo-random numbers from a 64-bit state. Each draw ends in nextU32,
 * which advances the state once and scrambles the old value, so the number of steps a call takes
 * is part of the sequence: one for nextFloat, two for nextU64 and nextDouble, one or more for
 * below with a non-zero bound. Adding or removing a draw shifts all later results of that
 * generator.
 */
#include "base/random.h"

#include <cmath>

namespace base {
namespace {

std::uint64_t splitmix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

// The reference PCG32 seeding: the stream selects the odd increment, the
// seed is mixed in between two steps.
Random::Random(std::uint64_t seed, std::uint64_t stream) : state_(0), inc_((stream << 1u) | 1u) {
  nextU32();
  state_ += seed;
  nextU32();
}

Random Random::forPurpose(std::uint64_t seed, std::string_view purpose) {
  const std::uint64_t name = hashName(purpose);
  const std::uint64_t mixedSeed = splitmix64(seed);
  // Both the seed and the stream depend on seed and name together, so two purposes differ in
  // increment as well as in starting point.
  return Random(splitmix64(mixedSeed ^ name), splitmix64(name + 0x632be59bd9b4e019ULL * (mixedSeed | 1u)));
}

std::uint64_t Random::hashName(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::uint32_t Random::nextU32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask covers rot == 0, where a shift by 32 would be undefined; both shifts are then 0 and
  // the value comes out unrotated.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint64_t Random::nextU64() {
  // Drawn in its own statement because the operands of | have no fixed evaluation order, which
  // could swap the halves between compilers.
  const std::uint64_t high = nextU32();
  return (high << 32u) | nextU32();
}

// Lemire's multiply-and-reject: unbiased, and the same on every platform.
std::uint32_t Random::below(std::uint32_t bound) {
  if (bound == 0) return 0;
  std::uint64_t m = std::uint64_t{nextU32()} * bound;
  auto low = static_cast<std::uint32_t>(m);
  if (low < bound) {
    // This is 2^32 mod bound. For bound 6 it is 4, so products whose low half is 0 to 3 are
    // redrawn. It is always less than bound, so the outer test can skip the division.
    const std::uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      m = std::uint64_t{nextU32()} * bound;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32u);
}

std::int32_t Random::range(std::int32_t minInclusive, std::int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint32_t>(std::int64_t{maxExclusive} - minInclusive);
  return static_cast<std::int32_t>(std::int64_t{minInclusive} + below(span));
}

std::int32_t Random::rangeInclusive(std::int32_t minInclusive, std::int32_t maxInclusive) {
  if (maxInclusive < minInclusive) return minInclusive;
  const std::int64_t span = std::int64_t{maxInclusive} - minInclusive + 1;
  // The full 32-bit range has 2^32 values, which would truncate to a bound of 0; there any raw
  // draw is already a valid result.
  if (span > 0xffffffffLL) return static_cast<std::int32_t>(nextU32());
  return static_cast<std::int32_t>(std::int64_t{minInclusive} + below(static_cast<std::uint32_t>(span)));
}

double Random::nextDouble() { return static_cast<double>(nextU64() >> 11u) * 0x1.0p-53; }

float Random::nextFloat() { return static_cast<float>(nextU32() >> 8u) * 0x1.0p-24f; }

float Random::range(float minValue, float maxValue) {
  if (!(maxValue > minValue)) return minValue;
  const float value = minValue + (maxValue - minValue) * nextFloat();
  // Rounding can land exactly on maxValue, so the result steps back to the nearest float below it.
  return value < maxValue ? value : std::nextafter(maxValue, minValue);
}

bool Random::chance(double p) {
  // The two certain cases return without drawing, so they leave the sequence where it was.
  if (p <= 0.0) return false;
  if (p >= 1.0) return true;
  return nextDouble() < p;
}

}  // namespace base
