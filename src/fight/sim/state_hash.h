// FNV-1a hashing of the simulation state, field by field (never over
// padding bytes), so the checksum depends only on values. Every field of
// the state is listed in state_fields.h with the checksum that covers it: a
// new field fails the build until it is listed, and the test of that list
// fails until it is hashed.
//
// stateHash is the step's checksum: the fight itself (both fighters and
// their projectiles), which the seed and the two players' commands decide,
// so a replay reproduces it. fullStateHash adds the AIs' memory, which only
// running the same AIs reproduces (saving and restoring keeps it).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "fight/sim/fight_state.h"

namespace fight {

class Fnv1a {
 public:
  static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ULL;
  static constexpr std::uint64_t kPrime = 0x100000001b3ULL;

  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ ^= p[i];
      value_ *= kPrime;
    }
  }
  // One scalar (integer, float, enum): its bytes carry no padding.
  template <class T>
  void add(const T& v) {
    static_assert(std::is_scalar_v<T>);
    bytes(&v, sizeof v);
  }
  // A fixed-point number: its raw integer.
  void add(Fixed v) { add(v.raw()); }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = kOffset;
};

void hashInto(Fnv1a& h, const InputHistory& history);
void hashInto(Fnv1a& h, const AiMemory& memory);
// A fighter without its AI memory.
void hashInto(Fnv1a& h, const FighterState& fighter);
void hashInto(Fnv1a& h, const ProjectileState& projectile);
void hashInto(Fnv1a& h, const FightState& fight);

std::uint64_t stateHash(const FightState& fight);
std::uint64_t stateHash(const FighterState& fighter);
std::uint64_t fullStateHash(const FightState& fight);

}  // namespace fight
