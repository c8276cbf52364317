#pragma once
// Key: the keyboard keys the game can bind, independent of any backend, with
// their canonical names ("a", "left", "space", "return", ...). Backends
// translate their own key codes into these.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : std::uint8_t {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Left,
  Right,
  Up,
  Down,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count,
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// Canonical lower-case name ("a", "0", "left", "lshift", "f1"); "unknown"
// for Key::Unknown.
std::string_view keyName(Key key);
// Key for a name, case-insensitive; nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
