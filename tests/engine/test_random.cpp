/*
 * Checks a random generator whose state is a plain value, copied freely and compared with ==.
 * Streams come from a seed and a purpose text, and the tests show that equal pairs repeat while
 * different pairs diverge without disturbing each other. The rest draws integers, fractions and
 * chances from fixed seeds, so even the statistical limits give the same result on each run. The
 * process-wide seed is shared state: tests that rely on it set it first.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <type_traits>
#include <vector>

namespace {

using engine::Random;

static_assert(std::is_trivially_copyable_v<Random>, "fighters copy their stream state");

// Takes the generator by value, so drawing here does not advance the caller's stream.
std::vector<std::uint32_t> draw(Random rng, int n) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(rng.nextU32());
  return out;
}

TEST(Random, MatchesTheReferencePcg32Output) {
  // Reference output of PCG32 seeded with state 42, sequence 54.
  Random rng(42, 54);
  const std::array<std::uint32_t, 6> expected{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (std::uint32_t value : expected) EXPECT_EQ(rng.nextU32(), value);
}

TEST(Random, SameSeedAndPurposeGiveTheSameStream) {
  EXPECT_EQ(draw(Random::forPurpose(1234, "battle"), 50), draw(Random::forPurpose(1234, "battle"), 50));

  // The form of forPurpose without a seed uses this global one, so it must equal the form given
  // 1234 directly.
  Random::initGlobalSeed(1234);
  EXPECT_EQ(Random::globalSeed(), 1234u);
  EXPECT_EQ(Random::forPurpose("battle"), Random::forPurpose(1234, "battle"));

  // A copy continues exactly where the original is.
  Random original = Random::forPurpose(9, "ai");
  // Moves off the starting position, so the copy has to carry the current state and not just the
  // seed.
  original.nextU32();
  Random copy = original;
  EXPECT_EQ(draw(copy, 20), draw(original, 20));
}

TEST(Random, PurposesAndSeedsGiveDistinctStreams) {
  // "battle" and "battlf" differ in one letter and the last purpose is empty: close or missing
  // text must still give a separate stream.
  const char* purposes[] = {"battle", "ai", "ads", "ui", "battlf", ""};
  std::set<std::vector<std::uint32_t>> streams;
  for (std::uint64_t seed : {0ull, 1ull, 2ull, 0xffffffffffffffffull})
    for (const char* purpose : purposes) streams.insert(draw(Random::forPurpose(seed, purpose), 8));
  // 4 seeds times 6 purposes give 24 streams; two equal ones would merge in the set and lower the
  // count.
  EXPECT_EQ(streams.size(), 4u * std::size(purposes));
}

TEST(Random, DrawingFromOneStreamNeverShiftsAnother) {
  Random battle = Random::forPurpose(77, "battle");
  const auto untouched = draw(battle, 10);
  Random ai = Random::forPurpose(77, "ai");
  for (int i = 0; i < 1000; ++i) ai.nextU32();
  EXPECT_EQ(draw(Random::forPurpose(77, "battle"), 10), untouched);
}

TEST(Random, IntegerRangesStayInBoundsAndCoverThem) {
  const struct {
    std::int32_t lo, hi;  // [lo, hi)
  } cases[] = {{0, 1}, {0, 3}, {-5, 5}, {10, 17}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 2, INT_MAX}};
  Random rng = Random::forPurpose(5, "ranges");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    // Collects the distinct values: {10, 17} must yield all 7 of 10 to 16, and the bounds below
    // rule out any others.
    std::set<std::int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
      const std::int32_t v = rng.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      seen.insert(v);
      // Here hi itself may be drawn. With hi at INT_MAX, adding 1 to reuse the half-open form
      // would overflow.
      const std::int32_t w = rng.rangeInclusive(c.lo, c.hi);
      ASSERT_GE(w, c.lo);
      ASSERT_LE(w, c.hi);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::int64_t{c.hi} - c.lo));
  }
  // Empty ranges give their lower end; the full 32-bit range is allowed.
  EXPECT_EQ(rng.range(4, 4), 4);
  // An upper end below the lower one counts as empty too.
  EXPECT_EQ(rng.range(4, 1), 4);
  EXPECT_EQ(rng.rangeInclusive(4, 3), 4);
  EXPECT_EQ(rng.below(0), 0u);
  EXPECT_EQ(rng.below(1), 0u);
  std::set<bool> signs;
  // The width here is 2^32 - 1, too large for a signed 32-bit number. Seeing both signs shows that
  // it did not wrap to a sliver of the range.
  for (int i = 0; i < 64; ++i) signs.insert(rng.range(INT_MIN, INT_MAX) < 0);
  EXPECT_EQ(signs.size(), 2u);
  signs.clear();
  // Including both ends makes the width 2^32, which wraps to 0 in 32 bits and must not be taken
  // for an empty range.
  for (int i = 0; i < 64; ++i) signs.insert(rng.rangeInclusive(INT_MIN, INT_MAX) < 0);
  EXPECT_EQ(signs.size(), 2u);
}

TEST(Random, BelowIsCloseToUniform) {
  // A biased mapping (a plain modulo of a narrow value, say) would skew
  // these buckets far beyond the few percent of chance.
  Random rng = Random::forPurpose(11, "uniform");
  std::array<int, 6> buckets{};
  const int draws = 60'000;
  for (int i = 0; i < draws; ++i) ++buckets[rng.below(6)];
  // Each bucket expects 10,000 hits, so the limits are 9,500 and 10,500, about five standard
  // deviations either way.
  for (int count : buckets) {
    EXPECT_GT(count, draws / 6 * 0.95);
    EXPECT_LT(count, draws / 6 * 1.05);
  }
}

TEST(Random, FractionsAndChances) {
  Random rng = Random::forPurpose(3, "fractions");
  double sum = 0;
  for (int i = 0; i < 10'000; ++i) {
    const double d = rng.nextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    sum += d;
    const float f = rng.nextFloat();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    const float r = rng.range(-2.5f, 2.5f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LT(r, 2.5f);
    // The ends are exact: 0 must not succeed even when the draw is 0.0, and 1 must not fail, as
    // draws stay below 1.0.
    ASSERT_FALSE(rng.chance(0.0));
    ASSERT_TRUE(rng.chance(1.0));
  }
  EXPECT_NEAR(sum / 10'000, 0.5, 0.02);
  EXPECT_EQ(rng.range(1.0f, 1.0f), 1.0f);
  int hits = 0;
  for (int i = 0; i < 10'000; ++i) hits += rng.chance(0.25) ? 1 : 0;
  // 10,000 draws at 0.25 give 2,500 on average with a deviation near 43, so 200 leaves ample room.
  EXPECT_NEAR(hits, 2500, 200);
}

TEST(Random, OsSeedsDiffer) {
  EXPECT_NE(Random::drawOsSeed(), Random::drawOsSeed());
  // Without a given seed the call returns the one it settled on, so a run can be repeated from it.
  const std::uint64_t drawn = Random::initGlobalSeed(std::nullopt);
  EXPECT_EQ(Random::globalSeed(), drawn);
}

}  // namespace
