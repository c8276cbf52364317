/*
 * Turns key, pad and pointer reports into state that game code can poll: held flags, running press
 * counts and a bounded queue of pointer events. Key and pad presses are offered to the press taker
 * first; releases are not, so they clear the held flag whoever took the press.
 */
#include "engine/input.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// Index = PadButton value.
constexpr std::array<std::string_view, kPadButtonCount> kPadNames = {
    "up", "down", "left", "right", "a", "b", "x", "y", "start", "back", "lb", "rb", "lt", "rt",
};

}  // namespace

std::string_view padButtonName(PadButton button) {
  const auto i = static_cast<std::size_t>(button);
  return i < kPadNames.size() ? kPadNames[i] : "unknown";
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPadNames.size(); ++i) {
    const std::string_view n = kPadNames[i];
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t c = 0; c < n.size() && same; ++c) {
      // Only the given name is lowered, which works because the table is all lower case: "LB"
      // matches "lb".
      same = std::tolower(static_cast<unsigned char>(name[c])) == n[c];
    }
    if (same) return static_cast<PadButton>(i);
  }
  return std::nullopt;
}

void Input::keyDown(Key key) {
  if (key == Key::Unknown || key == Key::Count) return;
  // A taken press returns before any state changes, leaving the held flag, the count and
  // lastDevice_ alone.
  if (taken({false, key, PadButton::Count})) return;
  auto i = index(key);
  if (!down_[i]) ++presses_[i];  // key repeat is not a new press
  down_[i] = true;
  lastDevice_ = InputDevice::Keyboard;
}

void Input::keyUp(Key key) {
  if (key == Key::Unknown || key == Key::Count) return;
  down_[index(key)] = false;
}

// Press counts stay, so readers comparing them see no false press. The next keyDown for a key
// still physically held does count as a new one.
void Input::releaseAllKeys() {
  down_.fill(false);
  padDown_.fill(false);
}

void Input::padDown(PadButton button) {
  const auto i = static_cast<std::size_t>(button);
  if (i >= padDown_.size()) return;
  if (taken({true, Key::Unknown, button})) return;
  if (!padDown_[i]) ++padPresses_[i];
  padDown_[i] = true;
  lastDevice_ = InputDevice::Gamepad;
}

void Input::padUp(PadButton button) {
  const auto i = static_cast<std::size_t>(button);
  if (i < padDown_.size()) padDown_[i] = false;
}

bool Input::isPadDown(PadButton button) const {
  const auto i = static_cast<std::size_t>(button);
  return i < padDown_.size() && padDown_[i];
}

std::uint64_t Input::padPressCount(PadButton button) const {
  const auto i = static_cast<std::size_t>(button);
  return i < padPresses_.size() ? padPresses_[i] : 0;
}

void Input::pushPointer(const PointerEvent& event) {
  // Recorded for every phase, so pointerPosition still answers after the pointer has gone up.
  lastPosition_[event.id] = event.position;
  switch (event.phase) {
    case PointerPhase::Down:
      pointersDown_[event.id] = event.position;
      ++pointerPresses_;
      lastDevice_ = InputDevice::Pointer;
      if (event.id != kMousePointerId) touchSeen_ = true;
      break;
    case PointerPhase::Move:
      // A move with no down before it, such as a hovering mouse, must not mark the pointer as
      // held.
      if (auto it = pointersDown_.find(event.id); it != pointersDown_.end()) it->second = event.position;
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      pointersDown_.erase(event.id);
      break;
  }
  // Held pointers were updated above, so dropping the oldest event loses only its delivery.
  if (pointerQueue_.size() >= kMaxQueuedPointerEvents) pointerQueue_.pop_front();
  pointerQueue_.push_back(event);
}

std::vector<PointerEvent> Input::takePointerEvents() {
  std::vector<PointerEvent> out(pointerQueue_.begin(), pointerQueue_.end());
  pointerQueue_.clear();
  return out;
}

Vec2 Input::pointerPosition(int id) const {
  auto it = lastPosition_.find(id);
  return it == lastPosition_.end() ? Vec2{} : it->second;
}

}  // namespace engine
