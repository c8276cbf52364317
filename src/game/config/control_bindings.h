#pragma once
// ControlBindings: which keys and pad buttons give each fight action to
// player 1 and player 2. Stored in the preferences, one entry per player,
// device and action, the value a comma-separated list of names:
//
//   keyboard, player 1   "keys.<action>"    key names   ("a,left")
//   keyboard, player 2   "keys2.<action>"   key names   ("f")
//   pad, player 1        "pad.<action>"     pad names   ("x")
//   pad, player 2        "pad2.<action>"    pad names   ("lb,rb")
//
// with <action> one of "left", "right", "up", "down", "lp", "hp", "lk",
// "hk", "special" and pad names "up", "down", "left", "right" (the d-pad),
// "a", "b", "x", "y", "lb", "rb", "lt", "rt". Both players share one
// keyboard, so a key serves one action of one player; each player has a
// pad of their own, so a pad button serves one action of that player.
// Remapping refuses an input another action holds (naming it), and refuses
// the keys and buttons that pause and run the training aids.
//
// Defaults: player 1 A/D or Left/Right walk, W or Up jumps, S or Down
// crouches, U/Z light punch, I/X heavy punch, J/C light kick, K/V heavy
// kick, L/Space special; player 2 F/H walk, T jumps, G crouches, 1 2 3 4
// punches and kicks, 5 special. Pads: the d-pad (the stick as well) moves,
// X / Y punch light / heavy, A / B kick light / heavy, either shoulder is
// the special.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/key.h"
#include "fight/sim/input_command.h"

namespace engine {
class Prefs;
}

namespace velkan {

enum class ControlAction : std::uint8_t {
  Left,
  Right,
  Up,
  Down,
  LightPunch,
  HeavyPunch,
  LightKick,
  HeavyKick,
  Special,
  Count
};
inline constexpr int kControlActionCount = static_cast<int>(ControlAction::Count);

enum class ControlDevice : std::uint8_t { Keyboard, Pad };

class ControlBindings {
 public:
  static constexpr int kPlayers = 2;

  // Why a remapping was refused, as the controls screen shows it.
  struct Refusal {
    enum class Reason { TakenByAction, Reserved };
    Reason reason = Reason::TakenByAction;
    int player = 0;  // the holder (TakenByAction)
    ControlAction action = ControlAction::Left;
    std::string message;  // "Z is already player 1's Heavy Punch"
  };

  static ControlBindings defaults();
  // The stored table over the defaults. A stored key or button is taken
  // from an action that holds it only by default. A stored entry naming an
  // unknown or reserved input, or one an earlier stored entry holds, keeps
  // that action's default (one warning naming the entry), so a hand-edited
  // file never binds one input twice.
  static ControlBindings load(const engine::Prefs& prefs);
  // Writes every entry (players 1 and 2, keyboard and pad).
  void save(engine::Prefs& prefs) const;

  // "left", "right", "up", "down", "lp", "hp", "lk", "hk", "special".
  static std::string_view actionName(ControlAction action);
  // "Left", "Right", "Jump", "Crouch", "Light Punch", ... in the player's language.
  static std::string actionCaption(ControlAction action);
  static std::string prefsKey(int player, ControlDevice device, ControlAction action);

  const std::vector<engine::Key>& keys(int player, ControlAction action) const;
  const std::vector<engine::PadButton>& padButtons(int player, ControlAction action) const;

  // Makes `key` the one key of the player's action. Refused (nothing
  // changes) when another action of either player holds it, or it is one of
  // the reserved keys (Escape and P pause, Return, Backspace and Tab run the
  // menus, F1 to F12 the training aids and the window).
  std::optional<Refusal> bindKey(int player, ControlAction action, engine::Key key);
  // Makes `button` the one pad button of the player's action. Refused when
  // another action of the same player holds it, or it is Start or Back.
  std::optional<Refusal> bindPad(int player, ControlAction action, engine::PadButton button);
  // The player's keyboard or pad table back to its defaults.
  void reset(int player, ControlDevice device);

  static bool reservedKey(engine::Key key);
  static bool reservedPad(engine::PadButton button);

  // "A / Left", "Pad X / Pad LB" for the controls screen; "-" when none.
  std::string describe(int player, ControlDevice device, ControlAction action) const;
  static std::string keyCaption(engine::Key key);
  static std::string padCaption(engine::PadButton button);

  // The player's command for the keys or pad buttons `held` reports as held
  // this step (every bound input is asked once, so a latch sees each tap).
  // Opposite directions cancel out.
  fight::InputCommand keyCommand(int player, const std::function<bool(engine::Key)>& held) const;
  fight::InputCommand padCommand(int player, const std::function<bool(engine::PadButton)>& held) const;

  bool operator==(const ControlBindings&) const = default;

 private:
  using KeyTable = std::array<std::vector<engine::Key>, kControlActionCount>;
  using PadTable = std::array<std::vector<engine::PadButton>, kControlActionCount>;
  static std::size_t seat(int player) { return player == 2 ? 1 : 0; }
  std::optional<Refusal> keyHolder(engine::Key key, int player, ControlAction action) const;
  std::optional<Refusal> padHolder(engine::PadButton button, int player, ControlAction action) const;
  // [player][0 keyboard, 1 pad][action]
  using Stored = std::array<std::array<std::array<bool, kControlActionCount>, 2>, kPlayers>;
  // One stored entry; false (with a warning, the entry left empty) when it
  // names an unknown or reserved input or one an entry in `loaded` holds.
  bool loadEntry(const engine::Prefs& prefs, int player, ControlDevice device, ControlAction action,
                 const Stored& loaded);
  // Empty entries take back their defaults where those are free.
  void fillEmptyFromDefaults();

  std::array<KeyTable, kPlayers> keys_{};
  std::array<PadTable, kPlayers> pads_{};
};

}  // namespace velkan
