// Fixed: the simulation's integer number. Its rounding must not depend on
// the sign (a mirrored fight must compute the mirrored numbers), data
// decimals must read to the nearest 1/256, and a float must not slip in.
#include "fight/sim/fixed.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using fight::Fixed;

template <class A, class B>
concept Multipliable = requires(A a, B b) {
  a* b;
};
template <class A, class B>
concept Comparable = requires(A a, B b) {
  a < b;
};

static_assert(!std::is_constructible_v<Fixed, float>);
static_assert(!std::is_constructible_v<Fixed, double>);
static_assert(!std::is_convertible_v<Fixed, float>);
static_assert(!Multipliable<Fixed, float>);
static_assert(!Comparable<Fixed, double>);
static_assert(std::is_trivially_copyable_v<Fixed> && sizeof(Fixed) == 4);

TEST(FixedTest, ProductsAndQuotientsRoundTowardZeroWhateverTheSign) {
  struct Case {
    const char* what;
    Fixed value;
    std::int32_t raw;
  } const cases[] = {
      {"3 x 0.5", Fixed(3) * Fixed::ratio(1, 2), 384},
      {"1/256 x 0.5", Fixed::fromRaw(1) * Fixed::ratio(1, 2), 0},
      {"7 / 2", Fixed(7) / 2, 896},
      {"1/256 / 2", Fixed::fromRaw(1) / 2, 0},
      {"10 / 3 (units)", Fixed(10) / Fixed(3), 853},
      {"85% of 1.01", Fixed::fromRaw(259).percent(85), 220},
      {"4.5 as a ratio", Fixed::ratio(9, 2), 1152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value.raw(), c.raw);
  }
  // The mirror: every operation on the negated operand gives the negated result.
  for (std::int32_t raw : {1, 3, 255, 257, 1000, 123457}) {
    const Fixed v = Fixed::fromRaw(raw);
    SCOPED_TRACE(raw);
    EXPECT_EQ((-v * Fixed::ratio(4, 5)).raw(), -(v * Fixed::ratio(4, 5)).raw());
    EXPECT_EQ((-v / 3).raw(), -(v / 3).raw());
    EXPECT_EQ((-v / Fixed::ratio(5, 4)).raw(), -(v / Fixed::ratio(5, 4)).raw());
    EXPECT_EQ((-v).percent(85).raw(), -(v.percent(85).raw()));
    EXPECT_EQ(abs(-v), v);
  }
}

TEST(FixedTest, DataDecimalsReadToTheNearest256th) {
  struct Case {
    double decimal;
    std::int32_t raw;
  } const cases[] = {{4.2, 1075}, {-4.2, -1075}, {0.9, 230}, {0.05, 13}, {17, 4352}, {-900, -230400}, {0.001, 0}};
  for (const Case& c : cases) EXPECT_EQ(Fixed::fromDecimal(c.decimal).raw(), c.raw) << c.decimal;
  EXPECT_EQ(Fixed(-40).whole(), -40);
  EXPECT_EQ(Fixed::fromRaw(-300).whole(), -1);  // toward zero
  EXPECT_FLOAT_EQ(Fixed::ratio(-3, 2).toFloat(), -1.5f);
}

}  // namespace
