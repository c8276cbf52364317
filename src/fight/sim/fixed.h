// Fixed: the simulation's number for positions, speeds, lengths and boxes,
// a signed count of 1/256 units held in 32 bits. Every operation is integer
// arithmetic, so every compiler and machine gives the same result, and
// products and quotients round toward zero, so a mirrored world (every x
// negated) computes the same magnitudes with the sign turned.
//
// There is no conversion from or to floating point inside the simulation:
// mixing a Fixed with a float does not compile. Data files are read with
// fromDecimal (at load time), presentation draws from toFloat.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

namespace fight {

class Fixed {
 public:
  static constexpr int kFractionBits = 8;
  static constexpr std::int32_t kOne = 1 << kFractionBits;

  constexpr Fixed() = default;
  // Whole units.
  template <std::integral I>
  constexpr Fixed(I units) : raw_(static_cast<std::int32_t>(units) * kOne) {}  // NOLINT(google-explicit-constructor)
  template <std::floating_point F>
  Fixed(F) = delete;  // a float in the simulation is a mistake

  static constexpr Fixed fromRaw(std::int32_t raw) {
    Fixed f;
    f.raw_ = raw;
    return f;
  }
  // `num` / `den` units, rounded toward zero (den > 0).
  static constexpr Fixed ratio(std::int64_t num, std::int64_t den) {
    return fromRaw(static_cast<std::int32_t>(num * kOne / den));
  }
  // A number read from a data file, to the nearest 1/256 (halves away from
  // zero). Only for loading: the scaling by a power of two is exact, so the
  // result depends only on the decimal text.
  static Fixed fromDecimal(double value) {
    const double scaled = value * kOne;
    return fromRaw(static_cast<std::int32_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5));
  }

  constexpr std::int32_t raw() const { return raw_; }
  // For presentation only (drawing, the camera, logs).
  constexpr float toFloat() const { return static_cast<float>(raw_) / static_cast<float>(kOne); }
  // Whole units, rounded toward zero.
  constexpr std::int32_t whole() const { return raw_ / kOne; }

  friend constexpr Fixed operator+(Fixed a, Fixed b) { return fromRaw(a.raw_ + b.raw_); }
  friend constexpr Fixed operator-(Fixed a, Fixed b) { return fromRaw(a.raw_ - b.raw_); }
  friend constexpr Fixed operator-(Fixed a) { return fromRaw(-a.raw_); }
  friend constexpr Fixed operator*(Fixed a, Fixed b) {
    return fromRaw(static_cast<std::int32_t>(static_cast<std::int64_t>(a.raw_) * b.raw_ / kOne));
  }
  friend constexpr Fixed operator/(Fixed a, Fixed b) {
    return fromRaw(static_cast<std::int32_t>(static_cast<std::int64_t>(a.raw_) * kOne / b.raw_));
  }
  // By a whole number (a float does not convert to one here).
  template <std::integral I>
  friend constexpr Fixed operator*(Fixed a, I k) {
    return fromRaw(a.raw_ * static_cast<std::int32_t>(k));
  }
  template <std::integral I>
  friend constexpr Fixed operator*(I k, Fixed a) {
    return fromRaw(a.raw_ * static_cast<std::int32_t>(k));
  }
  template <std::integral I>
  friend constexpr Fixed operator/(Fixed a, I k) {
    return fromRaw(a.raw_ / static_cast<std::int32_t>(k));
  }
  constexpr Fixed& operator+=(Fixed b) { return *this = *this + b; }
  constexpr Fixed& operator-=(Fixed b) { return *this = *this - b; }
  constexpr Fixed& operator*=(Fixed b) { return *this = *this * b; }
  template <std::integral I>
  constexpr Fixed& operator*=(I k) {
    return *this = *this * k;
  }
  template <std::integral I>
  constexpr Fixed& operator/=(I k) {
    return *this = *this / k;
  }
  // Scales by `percent` / 100, rounded toward zero.
  constexpr Fixed percent(std::int32_t p) const {
    return fromRaw(static_cast<std::int32_t>(static_cast<std::int64_t>(raw_) * p / 100));
  }

  // Printing (logs and test messages): the value in units.
  template <class Stream>
  requires requires(Stream& s, float f) { s << f; }
  friend Stream& operator<<(Stream& s, Fixed v) {
    s << v.toFloat();
    return s;
  }

  friend constexpr bool operator==(Fixed a, Fixed b) = default;
  friend constexpr std::strong_ordering operator<=>(Fixed a, Fixed b) = default;

 private:
  std::int32_t raw_ = 0;
};

constexpr Fixed abs(Fixed v) { return v < 0 ? -v : v; }

// The square of a length in raw units squared (for distance tests without
// a square root).
constexpr std::int64_t squaredRaw(Fixed dx, Fixed dy) {
  return static_cast<std::int64_t>(dx.raw()) * dx.raw() + static_cast<std::int64_t>(dy.raw()) * dy.raw();
}

}  // namespace fight
