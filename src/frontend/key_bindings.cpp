/*
 * Keeps a list of keys for each action and turns the keys held in a step into one fight command.
 * load() starts from the defaults and replaces the actions that have a usable stored list, and
 * save() writes the lists back as comma-separated names. Changes go through bind(), which takes a
 * key away from its former action, so actionOf() can stop at the first match. command() leaves the
 * question of what is held to a function given by the caller.
 */
#include "frontend/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "engine/prefs.h"

namespace frontend {

using engine::Key;

KeyBindings KeyBindings::defaults() {
  KeyBindings b;
  // Rows are indexed by the value of Action, so their order must follow the enum, as must the
  // names in actionName().
  b.keys_ = {{
      {Key::A, Key::Left},
      {Key::D, Key::Right},
      {Key::W, Key::Up},
      {Key::S, Key::Down},
      {Key::U, Key::Z},
      {Key::I, Key::X},
      {Key::J, Key::C},
      {Key::K, Key::V},
      {Key::L, Key::Space},
  }};
  return b;
}

std::string_view KeyBindings::actionName(Action action) {
  static constexpr std::string_view kNames[] = {"left", "right", "up", "down", "lp", "hp", "lk", "hk", "special"};
  const auto i = static_cast<std::size_t>(action);
  return i < std::size(kNames) ? kNames[i] : "unknown";
}

KeyBindings KeyBindings::load(const engine::Prefs& prefs) {
  KeyBindings b = defaults();
  for (int i = 0; i < kActionCount; ++i) {
    const Action action = static_cast<Action>(i);
    const std::string key = prefsKey(action);
    if (!prefs.hasKey(key)) continue;
    const std::string text = prefs.getString(key);
    std::vector<Key> keys;
    std::size_t start = 0;
    // The <= lets an empty last piece through, and the step past the end stops the loop. "j, k"
    // yields "j" and "k" because spaces are removed, and empty pieces are skipped without a
    // warning.
    while (start <= text.size()) {
      std::size_t end = text.find(',', start);
      if (end == std::string::npos) end = text.size();
      std::string name = text.substr(start, end - start);
      name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
      if (!name.empty()) {
        if (auto k = engine::keyFromName(name); k && *k != Key::Unknown) {
          keys.push_back(*k);
        } else {
          engine::Log::warning("KeyBindings: unknown key \"" + name + "\" in " + key);
        }
      }
      start = end + 1;
    }
    // If no name was recognised, the action keeps the keys it has at this point.
    if (!keys.empty()) b.bind(action, std::move(keys));
  }
  return b;
}

void KeyBindings::save(engine::Prefs& prefs) const {
  for (int i = 0; i < kActionCount; ++i) {
    const Action action = static_cast<Action>(i);
    std::string text;
    for (Key k : keys(action)) {
      if (!text.empty()) text += ',';
      text += engine::keyName(k);
    }
    prefs.setString(prefsKey(action), text);
  }
}

void KeyBindings::bind(Action action, std::vector<Key> keys) {
  for (auto& list : keys_) {
    // This has to run before keys is moved from below. Binding S to Up, for instance, leaves Down
    // with just the arrow key.
    std::erase_if(list, [&](Key k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); });
  }
  keys_[static_cast<std::size_t>(action)] = std::move(keys);
}

std::optional<Action> KeyBindings::actionOf(Key key) const {
  for (int i = 0; i < kActionCount; ++i) {
    const auto& list = keys_[static_cast<std::size_t>(i)];
    if (std::find(list.begin(), list.end(), key) != list.end()) return static_cast<Action>(i);
  }
  return std::nullopt;
}

std::string KeyBindings::describe(Action action) const {
  std::string out;
  for (Key k : keys(action)) {
    if (!out.empty()) out += " / ";
    std::string name(engine::keyName(k));
    // toupper is undefined for negative values, hence the cast through unsigned char.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    out += name;
  }
  return out;
}

fight::InputCommand KeyBindings::command(const std::function<bool(Key)>& held) const {
  auto any = [&](Action a) {
    bool on = false;
    // Every key is asked, so a latch sees (and clears) each of its taps.
    for (Key k : keys(a)) on = held(k) || on;
    return on;
  };
  const int left = any(Action::Left) ? 1 : 0;
  const int right = any(Action::Right) ? 1 : 0;
  const int up = any(Action::Up) ? 1 : 0;
  const int down = any(Action::Down) ? 1 : 0;
  std::uint8_t buttons = 0;
  const std::pair<Action, fight::Button> kButtons[] = {{Action::LightPunch, fight::Button::LightPunch},
                                                       {Action::HeavyPunch, fight::Button::HeavyPunch},
                                                       {Action::LightKick, fight::Button::LightKick},
                                                       {Action::HeavyKick, fight::Button::HeavyKick},
                                                       {Action::Special, fight::Button::Special}};
  for (const auto& [action, button] : kButtons) {
    if (any(action)) buttons = static_cast<std::uint8_t>(buttons | fight::buttonBit(button));
  }
  // Opposite directions cancel out: left and right together give 1 - 1 = 0, and up alone gives +1.
  return fight::makeCommand(right - left, up - down, buttons);
}

}  // namespace frontend
