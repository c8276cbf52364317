// InputCommand: one player's intent for one simulation step. Keyboard,
// gamepad, touch controls, the random AI and the fuzzy AI all produce this
// same small value, and a replay is a list of them. Directions are
// screen-relative (-1 left/down, 0, 1 right/up); the simulation turns them
// into forward and back from the fighter's facing.
#pragma once

#include <cstdint>
#include <string_view>

namespace fight {

// The five buttons, as bits of InputCommand::buttons.
enum class Button : std::uint8_t {
  LightPunch = 0,
  HeavyPunch = 1,
  LightKick = 2,
  HeavyKick = 3,
  Special = 4,
};
inline constexpr int kButtonCount = 5;

// "lp", "hp", "lk", "hk", "special".
std::string_view buttonName(Button button);
// The button named `name`; false when the name is unknown.
bool buttonFromName(std::string_view name, Button& out);

constexpr std::uint8_t buttonBit(Button button) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(button));
}

struct InputCommand {
  std::int8_t x = 0;         // -1 left, 0, 1 right (screen)
  std::int8_t y = 0;         // -1 down (crouch), 0, 1 up (jump)
  std::uint8_t buttons = 0;  // held buttons, bit per Button

  constexpr bool held(Button button) const { return (buttons & buttonBit(button)) != 0; }
  constexpr InputCommand& press(Button button) {
    buttons = static_cast<std::uint8_t>(buttons | buttonBit(button));
    return *this;
  }
  // A 9-bit code (direction in the low 4 bits, buttons above), used by
  // replays.
  constexpr std::uint16_t encode() const {
    return static_cast<std::uint16_t>(((x + 1) * 3 + (y + 1)) | (buttons << 4));
  }
  static constexpr InputCommand decode(std::uint16_t code) {
    InputCommand c;
    const int dir = code & 0xF;
    c.x = static_cast<std::int8_t>(dir / 3 % 3 - 1);
    c.y = static_cast<std::int8_t>(dir % 3 - 1);
    c.buttons = static_cast<std::uint8_t>((code >> 4) & 0x1F);
    return c;
  }
  bool operator==(const InputCommand&) const = default;
};
static_assert(sizeof(InputCommand) == 3);

// Builders for tests and the planners: a direction plus buttons.
constexpr InputCommand makeCommand(int x, int y, std::uint8_t buttons = 0) {
  InputCommand c;
  c.x = static_cast<std::int8_t>(x < 0 ? -1 : (x > 0 ? 1 : 0));
  c.y = static_cast<std::int8_t>(y < 0 ? -1 : (y > 0 ? 1 : 0));
  c.buttons = buttons;
  return c;
}

}  // namespace fight
