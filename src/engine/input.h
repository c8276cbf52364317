#pragma once
// Input: what the devices report, as the game sees it. Keys have a down/up
// state and a count of presses, so a fixed-step reader can latch a tap that
// starts and ends between two steps (StepLatch). Pointer and touch events
// (down, move, up, each with an id and a position in canvas coordinates) are
// queued until the UI input dispatcher takes them. A backend derives from
// Input and feeds it in pollEvents(); the headless Input has no devices, and
// tests and the autoplay feed it directly.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/key.h"

namespace engine {

enum class PointerPhase { Down, Move, Up, Cancel };

// The kind of device a player used last: it decides whether the UI shows a
// keyboard focus (keys and pads) or not (mouse and touch).
enum class InputDevice { None, Keyboard, Gamepad, Pointer };

// The buttons of any game controller, as the menus and the controls screen
// read them (the fight reads each pad on its own through the front-end).
// Directions are the d-pad or the left stick pushed past its dead zone; the
// triggers count as buttons once pulled past half way.
enum class PadButton : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  X,
  Y,
  Start,
  Back,
  LeftShoulder,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
  Count
};
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

// Short lower-case name of a pad button as stored in the preferences ("up",
// "a", "lb", "rt"); "unknown" for Count.
std::string_view padButtonName(PadButton button);
// Button for a name, case-insensitive; nullopt for an unknown name.
std::optional<PadButton> padButtonFromName(std::string_view name);

struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int id = 0;     // finger id; the mouse is kMousePointerId
  Vec2 position;  // canvas coordinates
};

// One key or pad-button press, as offered to a press taker.
struct ButtonPress {
  bool pad = false;
  Key key = Key::Unknown;                  // when !pad
  PadButton padButton = PadButton::Count;  // when pad
};

class Input {
 public:
  // Something drawn over the whole game (a full-screen ad) that sees each
  // key and pad press first: a press it takes (returns true for) never
  // reaches the game, neither as held nor as counted.
  using PressTaker = std::function<bool(const ButtonPress&)>;

  static constexpr int kMousePointerId = 0;
  // Pointer events kept at most; older ones are dropped when nobody reads.
  static constexpr std::size_t kMaxQueuedPointerEvents = 256;

  virtual ~Input() = default;

  // Called by the app at the start of a frame: pulls the devices' events in
  // (nothing headless).
  virtual void pollEvents() {}
  // True once the window asked to close (never headless).
  virtual bool quitRequested() const { return false; }

  void setPressTaker(PressTaker taker) { pressTaker_ = std::move(taker); }

  // --- keys (fed by the backend, read by game code) ---
  void keyDown(Key key);
  void keyUp(Key key);
  // Every key up, as when the window loses focus.
  void releaseAllKeys();
  // Inline: the fighters' controls read every binding each step.
  bool isKeyDown(Key key) const { return key < Key::Count && down_[index(key)]; }
  // Presses so far (up-to-down transitions), never reset. A reader that
  // remembers the count sees presses it has not seen yet.
  std::uint64_t pressCount(Key key) const { return key < Key::Count ? presses_[index(key)] : 0; }

  // --- game-controller buttons, merged over every pad (menus) ---
  void padDown(PadButton button);
  void padUp(PadButton button);
  bool isPadDown(PadButton button) const;
  std::uint64_t padPressCount(PadButton button) const;

  // The device of the last key press, pad press or pointer down.
  InputDevice lastDevice() const { return lastDevice_; }
  void setLastDevice(InputDevice device) { lastDevice_ = device; }

  // --- window focus (the fight pauses when it is lost) ---
  // Counts the times the window lost its focus or was minimised.
  void windowFocusLost() {
    ++focusLosses_;
    releaseAllKeys();
  }
  std::uint64_t focusLossCount() const { return focusLosses_; }

  // --- pointers ---
  // Queues an event and tracks which pointers are down.
  void pushPointer(const PointerEvent& event);
  void pointerDown(int id, Vec2 position) { pushPointer({PointerPhase::Down, id, position}); }
  void pointerMove(int id, Vec2 position) { pushPointer({PointerPhase::Move, id, position}); }
  void pointerUp(int id, Vec2 position) { pushPointer({PointerPhase::Up, id, position}); }
  // Takes every queued event, oldest first.
  std::vector<PointerEvent> takePointerEvents();
  std::size_t queuedPointerEvents() const { return pointerQueue_.size(); }
  // Drops queued events (the app calls this at the end of a frame so taps
  // nobody took do not arrive frames later).
  void clearPointerEvents() { pointerQueue_.clear(); }
  bool isPointerDown(int id) const { return pointersDown_.count(id) != 0; }
  // Pointer downs so far (any pointer), never reset, like pressCount().
  std::uint64_t pointerPressCount() const { return pointerPresses_; }
  // Last known position of a pointer (its last event).
  Vec2 pointerPosition(int id) const;
  // True once a finger (any pointer but the mouse) has gone down: on-screen
  // touch controls show only on a device that is being touched.
  bool touchSeen() const { return touchSeen_; }

 private:
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }

  bool taken(const ButtonPress& press) const { return pressTaker_ && pressTaker_(press); }

  PressTaker pressTaker_;
  std::array<bool, kKeyCount> down_{};
  std::array<bool, kPadButtonCount> padDown_{};
  std::array<std::uint64_t, kPadButtonCount> padPresses_{};
  InputDevice lastDevice_ = InputDevice::None;
  std::uint64_t focusLosses_ = 0;
  std::array<std::uint64_t, kKeyCount> presses_{};
  std::deque<PointerEvent> pointerQueue_;
  std::map<int, Vec2> pointersDown_;
  std::map<int, Vec2> lastPosition_;
  bool touchSeen_ = false;
  std::uint64_t pointerPresses_ = 0;
};

}  // namespace engine
