/*
 * Maps Key values to names and back through one table indexed by enum value, so the table must
 * follow the enum's order. Reverse lookup tries the canonical names first and then a list of other
 * spellings.
 */
#include "engine/key.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// Index = Key value.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "unknown", "a",         "b",      "c",      "d",     "e",     "f",    "g",    "h",     "i",      "j",
    "k",       "l",         "m",      "n",      "o",     "p",     "q",    "r",    "s",     "t",      "u",
    "v",       "w",         "x",      "y",      "z",     "0",     "1",    "2",    "3",     "4",      "5",
    "6",       "7",         "8",      "9",      "left",  "right", "up",   "down", "space", "return", "escape",
    "tab",     "backspace", "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt", "f1",    "f2",     "f3",
    "f4",      "f5",        "f6",     "f7",     "f8",    "f9",    "f10",  "f11",  "f12",
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for a negative char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string_view keyName(Key key) {
  auto i = static_cast<std::size_t>(key);
  // Values past the table, such as Key::Count, read as "unknown".
  return i < kNames.size() ? kNames[i] : kNames[0];
}

std::optional<Key> keyFromName(std::string_view name) {
  // Starts at 1 so that the text "unknown" gives nullopt, not Key::Unknown.
  for (std::size_t i = 1; i < kNames.size(); ++i) {
    if (equalsIgnoreCase(kNames[i], name)) return static_cast<Key>(i);
  }
  // Common spellings of the same keys.
  struct Alias {
    std::string_view name;
    Key key;
  };
  // Aliases work in one direction only: "Left Shift" gives Key::LeftShift, which keyName turns
  // into "lshift". A name saved through keyName therefore comes out in canonical form.
  static constexpr Alias kAliases[] = {
      {"enter", Key::Return},
      {"esc", Key::Escape},
      {"shift", Key::LeftShift},
      {"ctrl", Key::LeftCtrl},
      {"alt", Key::LeftAlt},
      // SDL's key names.
      {"left shift", Key::LeftShift},
      {"right shift", Key::RightShift},
      {"left ctrl", Key::LeftCtrl},
      {"right ctrl", Key::RightCtrl},
      {"left alt", Key::LeftAlt},
      {"right alt", Key::RightAlt},
      {"keypad enter", Key::Return},
  };
  for (const Alias& a : kAliases) {
    if (equalsIgnoreCase(a.name, name)) return a.key;
  }
  return std::nullopt;
}

}  // namespace engine
