/*
 * Keeps, edits, stores and evaluates the input tables of both players. Each table is indexed by
 * seat and action and holds a list of keys or pad buttons. The holder searches guard the rule that
 * one input serves one action, and rebinding, loading and refilling all go through them. Loading
 * works in three passes: clear the stored entries, read them in a fixed order, then refill empty
 * ones from the defaults. For a fight step, a table and a callback that reports held inputs are
 * turned into one InputCommand.
 */
#include "game/config/control_bindings.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "engine/prefs.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

using engine::Key;
using engine::PadButton;

// Indexed by ControlAction, so the order must match the enum. The names are also part of the
// preference keys and the text keys ("keys.lp", "controls.action.lp"); renaming one orphans stored
// bindings and loses its caption.
constexpr std::string_view kActionNames[] = {"left", "right", "up", "down", "lp", "hp", "lk", "hk", "special"};

std::size_t at(ControlAction action) { return static_cast<std::size_t>(action); }

// Splits "a, left" into its trimmed, non-empty names.
std::vector<std::string> splitNames(const std::string& text) {
  // Whitespace is removed inside a name too, not just at its ends. The loop condition includes
  // start == size so that the last piece is handled: for "a," the second pass sees an empty piece
  // and drops it. Empty text gives an empty list.
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    std::erase_if(name, [](unsigned char c) { return std::isspace(c); });
    if (!name.empty()) names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

// The counterpart of splitNames: items are joined by commas without escaping, so a name must not
// contain a comma or whitespace to survive a save and load.
template <class T, class NameOf>
std::string joinNames(const std::vector<T>& items, NameOf nameOf) {
  std::string text;
  for (const T& item : items) {
    if (!text.empty()) text += ',';
    text += nameOf(item);
  }
  return text;
}

std::string capitalised(std::string_view name) {
  std::string text(name);
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

// No key appears twice across the two keyboard tables, and no button twice within a pad table.
// reset and fillEmptyFromDefaults rely on this, so check both players before adding a default key.
// The order inside a list is the order describe shows, such as "A / Left".
ControlBindings ControlBindings::defaults() {
  ControlBindings b;
  b.keys_[0] = {{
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
  b.keys_[1] = {
      {{Key::F}, {Key::H}, {Key::T}, {Key::G}, {Key::Num1}, {Key::Num2}, {Key::Num3}, {Key::Num4}, {Key::Num5}}};
  const PadTable pad = {{{PadButton::Left},
                         {PadButton::Right},
                         {PadButton::Up},
                         {PadButton::Down},
                         {PadButton::X},
                         {PadButton::Y},
                         {PadButton::A},
                         {PadButton::B},
                         {PadButton::LeftShoulder, PadButton::RightShoulder}}};
  b.pads_ = {pad, pad};
  return b;
}

std::string_view ControlBindings::actionName(ControlAction action) {
  return at(action) < std::size(kActionNames) ? kActionNames[at(action)] : "unknown";
}

std::string ControlBindings::actionCaption(ControlAction action) {
  return at(action) < std::size(kActionNames) ? fight::text("controls.action." + std::string(kActionNames[at(action)]))
                                              : fight::text("controls.action.unknown");
}

// Any player number other than 2 is treated as player 1, the same rule as seat.
std::string ControlBindings::prefsKey(int player, ControlDevice device, ControlAction action) {
  const char* prefix =
      device == ControlDevice::Keyboard ? (player == 2 ? "keys2." : "keys.") : (player == 2 ? "pad2." : "pad.");
  return prefix + std::string(actionName(action));
}

const std::vector<Key>& ControlBindings::keys(int player, ControlAction action) const {
  return keys_[seat(player)][at(action)];
}

const std::vector<PadButton>& ControlBindings::padButtons(int player, ControlAction action) const {
  return pads_[seat(player)][at(action)];
}

bool ControlBindings::reservedKey(Key key) {
  switch (key) {
    case Key::Unknown:
    case Key::Count:
    case Key::Escape:
    case Key::P:
    case Key::Return:
    case Key::Backspace:
    case Key::Tab:
      return true;
    default:
      return key >= Key::F1 && key <= Key::F12;
  }
}

bool ControlBindings::reservedPad(PadButton button) {
  return button == PadButton::Start || button == PadButton::Back || button == PadButton::Count;
}

// A text entry "key.<name>" takes precedence; without one, the engine's key name is shown with its
// first letter in upper case.
std::string ControlBindings::keyCaption(Key key) {
  const std::string textKey = "key." + std::string(engine::keyName(key));
  return fight::Texts::getInstance().has(textKey) ? fight::text(textKey) : capitalised(engine::keyName(key));
}

std::string ControlBindings::padCaption(PadButton button) {
  const std::string_view name = engine::padButtonName(button);
  std::string text(name);
  // "lb" -> "LB"; "a" -> "A"; "left" -> "Left".
  if (name.size() <= 2) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else {
    text = capitalised(name);
  }
  return fight::text("controls.pad.prefix", {{"%button%", text}});
}

std::string ControlBindings::describe(int player, ControlDevice device, ControlAction action) const {
  std::string out;
  auto add = [&out](const std::string& caption) { out += (out.empty() ? "" : " / ") + caption; };
  if (device == ControlDevice::Keyboard) {
    for (Key k : keys(player, action)) add(keyCaption(k));
  } else {
    for (PadButton b : padButtons(player, action)) add(padCaption(b));
  }
  return out.empty() ? "-" : out;
}

// Searches both players, since they share the keyboard, and returns the first other action that
// lists the key. The asking action itself is skipped, so a key it already holds does not count as
// a conflict.
std::optional<ControlBindings::Refusal> ControlBindings::keyHolder(Key key, int player, ControlAction action) const {
  for (int p = 1; p <= kPlayers; ++p) {
    for (int a = 0; a < kControlActionCount; ++a) {
      const auto other = static_cast<ControlAction>(a);
      if (p == player && other == action) continue;
      const auto& list = keys(p, other);
      if (std::find(list.begin(), list.end(), key) == list.end()) continue;
      return Refusal{
          Refusal::Reason::TakenByAction, p, other,
          fight::text("controls.keyTaken", {{"%key%", keyCaption(key)},
                                            {"%number%", std::to_string(p)},
                                            {"%action%", actionCaption(other)}})};
    }
  }
  return std::nullopt;
}

// Looks only at the given player's own table, so both players can use the same button on their
// separate pads.
std::optional<ControlBindings::Refusal> ControlBindings::padHolder(PadButton button, int player,
                                                                   ControlAction action) const {
  for (int a = 0; a < kControlActionCount; ++a) {
    const auto other = static_cast<ControlAction>(a);
    if (other == action) continue;
    const auto& list = padButtons(player, other);
    if (std::find(list.begin(), list.end(), button) == list.end()) continue;
    return Refusal{Refusal::Reason::TakenByAction, player, other,
                   fight::text("controls.padTaken", {{"%button%", padCaption(button)},
                                                     {"%number%", std::to_string(player)},
                                                     {"%action%", actionCaption(other)}})};
  }
  return std::nullopt;
}

std::optional<ControlBindings::Refusal> ControlBindings::bindKey(int player, ControlAction action, Key key) {
  // The range check must come first, because the action is used as an unchecked array index
  // further down. Player 0 in the refusal means that nobody holds the input.
  if (at(action) >= kControlActionCount) return Refusal{Refusal::Reason::Reserved, 0, action, fight::text("controls.noSuchAction")};
  if (reservedKey(key)) {
    return Refusal{Refusal::Reason::Reserved, 0, action, fight::text("controls.reserved", {{"%key%", keyCaption(key)}})};
  }
  if (auto holder = keyHolder(key, player, action)) return holder;
  // Replaces the whole list, not just one entry. Binding A to player 1's Left, which holds A and
  // Left by default, succeeds and drops the Left key.
  keys_[seat(player)][at(action)] = {key};
  return std::nullopt;
}

std::optional<ControlBindings::Refusal> ControlBindings::bindPad(int player, ControlAction action, PadButton button) {
  if (at(action) >= kControlActionCount) return Refusal{Refusal::Reason::Reserved, 0, action, fight::text("controls.noSuchAction")};
  if (reservedPad(button)) {
    return Refusal{Refusal::Reason::Reserved, 0, action, fight::text("controls.reserved", {{"%key%", padCaption(button)}})};
  }
  if (auto holder = padHolder(button, player, action)) return holder;
  // As with keys, the old list is replaced: binding the left shoulder to Special removes the right
  // shoulder.
  pads_[seat(player)][at(action)] = {button};
  return std::nullopt;
}

// Restoring a keyboard table can take keys from the other player. If player 2 had moved Left to Z,
// resetting player 1 gives Z back to light punch and leaves player 2's Left with no key, which
// describe shows as "-". Pads need no such step because their tables are independent.
void ControlBindings::reset(int player, ControlDevice device) {
  const ControlBindings d = defaults();
  if (device == ControlDevice::Keyboard) {
    keys_[seat(player)] = d.keys_[seat(player)];
    // The other player's remapped keys may hold one of these defaults now:
    // the defaults win and the other action keeps what is left.
    KeyTable& other = keys_[seat(player == 2 ? 1 : 2)];
    for (auto& list : other) {
      std::erase_if(list, [&](Key k) {
        for (const auto& mine : keys_[seat(player)]) {
          if (std::find(mine.begin(), mine.end(), k) != mine.end()) return true;
        }
        return false;
      });
    }
  } else {
    pads_[seat(player)] = d.pads_[seat(player)];
  }
}

// Reads one entry in two steps: first every name is checked, then the tables are changed. The
// caller passes the entries loaded so far as `stored`, so only those can block a name. A holder
// that is not among them has the input merely by default and loses it below.
bool ControlBindings::loadEntry(const engine::Prefs& prefs, int player, ControlDevice device, ControlAction action,
                                const Stored& stored) {
  const std::string key = prefsKey(player, device, action);
  const std::vector<std::string> names = splitNames(prefs.getString(key));
  std::vector<Key> keys;
  std::vector<PadButton> pads;
  for (const std::string& name : names) {
    bool ok = false;
    if (device == ControlDevice::Keyboard) {
      const auto k = engine::keyFromName(name);
      const auto holder = k ? keyHolder(*k, player, action) : std::nullopt;
      // Example with only "keys.lp" = "a" stored: A is held by player 1's Left, which has not been
      // loaded, so it is accepted. Left then keeps just the Left key, and light punch becomes A
      // alone.
      ok = k && !reservedKey(*k) && (!holder || !stored[seat(holder->player)][0][at(holder->action)]);
      if (ok) keys.push_back(*k);
    } else {
      const auto b = engine::padButtonFromName(name);
      const auto holder = b ? padHolder(*b, player, action) : std::nullopt;
      ok = b && !reservedPad(*b) && (!holder || !stored[seat(player)][1][at(holder->action)]);
      if (ok) pads.push_back(*b);
    }
    // One bad name rejects the whole entry, including good names before it. Nothing has been taken
    // from other actions at this point, so they keep their inputs.
    if (!ok) {
      engine::Log::warning("ControlBindings: \"" + name + "\" in " + key + " is unknown, reserved or already bound; " +
                           key + " keeps its default");
      return false;
    }
  }
  // Taken from the actions that only hold them by default.
  for (int p = 1; p <= kPlayers; ++p) {
    // Keys are taken from both players, buttons only from this one. The list for the other device
    // is empty here, so its loop removes nothing.
    for (auto& list : keys_[seat(p)]) {
      std::erase_if(list, [&](Key k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); });
    }
  }
  for (auto& list : pads_[seat(player)]) {
    std::erase_if(list, [&](PadButton b) { return std::find(pads.begin(), pads.end(), b) != pads.end(); });
  }
  if (device == ControlDevice::Keyboard) {
    keys_[seat(player)][at(action)] = std::move(keys);
  } else {
    pads_[seat(player)][at(action)] = std::move(pads);
  }
  // An entry without names counts as not loaded. It blocks nobody, and its empty list is refilled
  // from the defaults later.
  return !names.empty();
}

ControlBindings ControlBindings::load(const engine::Prefs& prefs) {
  ControlBindings b = defaults();
  // Stored entries first clear their defaults, so a key moved from one
  // action to another is not refused as held by its old action; a stored
  // key is then taken from any action that holds it only by default.
  Stored stored{};
  for (int p = 1; p <= kPlayers; ++p) {
    for (int a = 0; a < kControlActionCount; ++a) {
      const auto action = static_cast<ControlAction>(a);
      if (prefs.hasKey(prefsKey(p, ControlDevice::Keyboard, action))) {
        b.keys_[seat(p)][at(action)].clear();
        stored[seat(p)][0][at(action)] = true;
      }
      if (prefs.hasKey(prefsKey(p, ControlDevice::Pad, action))) {
        b.pads_[seat(p)][at(action)].clear();
        stored[seat(p)][1][at(action)] = true;
      }
    }
  }
  // Marks entries that were read successfully, as opposed to those merely present in the
  // preferences. The loops fix who wins a clash: player 1 before player 2, and lower actions
  // first. If "keys.left" and "keys2.left" both name F, player 1 gets it and player 2's entry is
  // refused.
  Stored loaded{};
  for (int p = 1; p <= kPlayers; ++p) {
    for (int d = 0; d < 2; ++d) {
      for (int a = 0; a < kControlActionCount; ++a) {
        if (!stored[seat(p)][static_cast<std::size_t>(d)][static_cast<std::size_t>(a)]) continue;
        const auto device = d == 0 ? ControlDevice::Keyboard : ControlDevice::Pad;
        loaded[seat(p)][static_cast<std::size_t>(d)][static_cast<std::size_t>(a)] =
            b.loadEntry(prefs, p, device, static_cast<ControlAction>(a), loaded);
      }
    }
  }
  // Must run after all entries are read; filling earlier could hand a default to one action that a
  // later stored entry claims.
  b.fillEmptyFromDefaults();
  return b;
}

// Each default is tested separately, so an action may get back only some of them, or none. With
// "keys.lp" = "f" stored, player 2's Left loses F, finds it still held here, and stays without a
// key.
void ControlBindings::fillEmptyFromDefaults() {
  const ControlBindings d = defaults();
  for (int p = 1; p <= kPlayers; ++p) {
    for (int a = 0; a < kControlActionCount; ++a) {
      const auto action = static_cast<ControlAction>(a);
      auto& keys = keys_[seat(p)][at(action)];
      if (keys.empty()) {
        for (Key k : d.keys(p, action))
          if (!keyHolder(k, p, action)) keys.push_back(k);
      }
      auto& pads = pads_[seat(p)][at(action)];
      if (pads.empty()) {
        for (PadButton k : d.padButtons(p, action))
          if (!padHolder(k, p, action)) pads.push_back(k);
      }
    }
  }
}

// Writes defaults as well as changes, so after a save a later change to defaults() does not reach
// these entries. An action without inputs is written as an empty list, which load refills where
// the defaults are free.
void ControlBindings::save(engine::Prefs& prefs) const {
  for (int p = 1; p <= kPlayers; ++p) {
    for (int a = 0; a < kControlActionCount; ++a) {
      const auto action = static_cast<ControlAction>(a);
      prefs.setString(prefsKey(p, ControlDevice::Keyboard, action),
                      joinNames(keys(p, action), [](Key k) { return std::string(engine::keyName(k)); }));
      prefs.setString(prefsKey(p, ControlDevice::Pad, action), joinNames(padButtons(p, action), [](PadButton b) {
                        return std::string(engine::padButtonName(b));
                      }));
    }
  }
}

namespace {

// First works out which actions are on, then packs them into a command. An action is on when at
// least one of its inputs is held, so holding both A and Left counts as one Left.
template <class Input>
fight::InputCommand commandOf(const std::array<std::vector<Input>, kControlActionCount>& table,
                              const std::function<bool(Input)>& held) {
  std::array<bool, kControlActionCount> on{};
  for (int a = 0; a < kControlActionCount; ++a) {
    // Every input is asked, so a latch sees (and clears) each of its taps.
    for (Input i : table[static_cast<std::size_t>(a)]) on[static_cast<std::size_t>(a)] = held(i) || on[a];
  }
  // Gives 1 or 0 so that opposite directions can be subtracted: Right alone is 1, Left alone is
  // -1, both together 0. Up is positive on the vertical axis.
  auto is = [&on](ControlAction a) { return on[at(a)] ? 1 : 0; };
  std::uint8_t buttons = 0;
  const std::pair<ControlAction, fight::Button> kButtons[] = {{ControlAction::LightPunch, fight::Button::LightPunch},
                                                              {ControlAction::HeavyPunch, fight::Button::HeavyPunch},
                                                              {ControlAction::LightKick, fight::Button::LightKick},
                                                              {ControlAction::HeavyKick, fight::Button::HeavyKick},
                                                              {ControlAction::Special, fight::Button::Special}};
  for (const auto& [action, button] : kButtons) {
    if (is(action)) buttons = static_cast<std::uint8_t>(buttons | fight::buttonBit(button));
  }
  return fight::makeCommand(is(ControlAction::Right) - is(ControlAction::Left),
                            is(ControlAction::Up) - is(ControlAction::Down), buttons);
}

}  // namespace

// The callback decides what held means, so the same table can serve a live keyboard state or a
// latch of taps. Passing a callback with side effects is fine as long as it expects one call per
// bound key.
fight::InputCommand ControlBindings::keyCommand(int player, const std::function<bool(Key)>& held) const {
  return commandOf<Key>(keys_[seat(player)], held);
}

fight::InputCommand ControlBindings::padCommand(int player, const std::function<bool(PadButton)>& held) const {
  return commandOf<PadButton>(pads_[seat(player)], held);
}

}  // namespace velkan
