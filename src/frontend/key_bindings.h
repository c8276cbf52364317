#pragma once
// KeyBindings: which keyboard keys give player 1's directions and buttons.
// Each action has one or more keys; the table is stored in the preferences
// as "keys.<action>" = comma-separated key names ("a,left"), so a player
// can remap it. Defaults: A/D or Left/Right walk, W or Up jumps, S or Down
// crouches; U/Z light punch, I/X heavy punch, J/C light kick, K/V heavy
// kick, L/Space special.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key.h"
#include "fight/sim/input_command.h"

namespace engine {
class Prefs;
}

namespace frontend {

enum class Action { Left, Right, Up, Down, LightPunch, HeavyPunch, LightKick, HeavyKick, Special, Count };
inline constexpr int kActionCount = static_cast<int>(Action::Count);

class KeyBindings {
 public:
  static KeyBindings defaults();
  // The stored table; an action whose stored text names no known key keeps
  // its default (with one warning naming the key).
  static KeyBindings load(const engine::Prefs& prefs);
  // Stores every action's keys.
  void save(engine::Prefs& prefs) const;

  // "left", "right", "up", "down", "lp", "hp", "lk", "hk", "special".
  static std::string_view actionName(Action action);
  static std::string prefsKey(Action action) { return "keys." + std::string(actionName(action)); }

  // Replaces an action's keys; a key bound elsewhere is taken from there.
  void bind(Action action, std::vector<engine::Key> keys);
  const std::vector<engine::Key>& keys(Action action) const { return keys_[static_cast<std::size_t>(action)]; }
  std::optional<Action> actionOf(engine::Key key) const;
  // "A / Left" for the options screen and the README.
  std::string describe(Action action) const;

  // The command for the keys `held` reports as held this step. Opposite
  // directions cancel out.
  fight::InputCommand command(const std::function<bool(engine::Key)>& held) const;

 private:
  std::array<std::vector<engine::Key>, kActionCount> keys_;
};

}  // namespace frontend
