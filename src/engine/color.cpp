/*
 * Converts colours between 8-bit channels, unit floats and hex text, and fades, tints and blends
 * them, clamping float inputs and rounding to the nearest channel value.
 */
#include "engine/color.h"

#include <algorithm>
#include <cmath>

#include "engine/hex.h"

namespace engine {
namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Color Color::fromFloats(float r, float g, float b, float a) { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

std::optional<Color> Color::parse(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  std::uint8_t channels[4] = {0, 0, 0, 255};
  // Seven characters give i = 0 to 2, so alpha keeps its preset 255; nine give i = 3 as well,
  // which reads alpha.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = hexDigitValue(text[1 + i * 2]);
    int lo = hexDigitValue(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::toHex() const {
  const char channels[] = {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(a)};
  return "#" + hexEncode(std::string_view(channels, sizeof channels), HexCase::Lower);
}

// Alpha goes through the 0..1 range and back: 200 at factor 0.5 becomes 100.
Color Color::fade(float factor) const { return {r, g, b, toByte(a / 255.0f * std::clamp(factor, 0.0f, 1.0f))}; }

Color Color::modulate(Color tint) const {
  auto mul = [](std::uint8_t x, std::uint8_t y) {
    // Adding 127 before the division rounds to nearest. A tint of 255 leaves a channel unchanged:
    // 200 * 255 + 127 = 51127, and 51127 / 255 gives 200.
    return static_cast<std::uint8_t>((static_cast<unsigned>(x) * y + 127) / 255);
  };
  return {mul(r, tint.r), mul(g, tint.g), mul(b, tint.b), mul(a, tint.a)};
}

Color Color::lerp(Color from, Color to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto mix = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
  };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

}  // namespace engine
