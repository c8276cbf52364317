#pragma once
// Color: an RGBA colour with 8-bit channels, as drawing calls take it, with
// conversions from float channels and "#rrggbb" / "#rrggbbaa" text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  // Channels from 0..1 floats (clamped, rounded to nearest).
  static Color fromFloats(float r, float g, float b, float a = 1.0f);
  // "#rrggbb" or "#rrggbbaa" (hex digits of either case); nullopt otherwise.
  static std::optional<Color> parse(std::string_view text);
  // "#rrggbbaa" in lower case.
  std::string toHex() const;

  // Same colour with alpha multiplied by `factor` (0..1).
  Color fade(float factor) const;
  // Channel-wise product, as a tint is applied to a picture.
  Color modulate(Color tint) const;
  // Straight interpolation, t = 0 gives a, t = 1 gives b (t is clamped).
  static Color lerp(Color a, Color b, float t);

  friend constexpr bool operator==(Color, Color) = default;
};

namespace colors {
inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kBlack{0, 0, 0, 255};
inline constexpr Color kTransparent{0, 0, 0, 0};
}  // namespace colors

}  // namespace engine
