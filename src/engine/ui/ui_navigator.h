#pragma once
// UiNavigator: keyboard and game-controller control of the UI, for every
// screen and dialog. It keeps one focused element (a button, toggle or
// slider that a tap at its centre would reach, so a dialog on top, a fade or
// a covering panel hides what lies below it, exactly as for a finger) and
// moves it with the arrows / d-pad to the nearest element in that direction
// (at a column's end it stays: one arrow too many never lands on the far
// end, such as a menu's Quit);
// Enter, Space, pad A and pad Start press it, Escape, Backspace and pad B
// press the screen's back action, Tab steps in layout order (top to bottom,
// then left to right). The focus starts on the primary action of whatever
// appears (UiNavRole::Primary, else the first in layout order) and comes
// back to the element it left when that is reachable again. The focus ring
// shows while the last device used is a keyboard or a pad; before that and
// after a mouse or touch it hides. The first arrow after a mouse or touch
// only shows it; confirm presses the focused element even while hidden. The UiInputDispatcher owns one and runs it each
// frame after the taps, so it stops when the dispatcher is off.

#include <cstdint>
#include <vector>

#include "engine/handle.h"
#include "engine/input.h"

namespace engine {

class App;
class Component;
class UiElement;

class UiNavigator {
 public:
  enum class Command { Up, Down, Left, Right, Confirm, Back, Next };
  // Seconds a held direction waits before it repeats, and between repeats.
  static constexpr double kRepeatDelaySeconds = 0.45;
  static constexpr double kRepeatIntervalSeconds = 0.12;
  // A slider moves this much of its range per Left / Right.
  static constexpr float kSliderStep = 0.1f;

  explicit UiNavigator(App& app);
  ~UiNavigator();
  UiNavigator(const UiNavigator&) = delete;
  UiNavigator& operator=(const UiNavigator&) = delete;

  // Reads the key and pad presses since the last call and acts on them when
  // `accepting`; otherwise forgets them (input switched off, as for taps).
  void update(bool accepting);
  // Performs one command now; true when it changed the focus or pressed
  // something.
  bool perform(Command command);

  // The focused element, after checking it is still reachable (nullptr when
  // nothing on screen can take the focus).
  UiElement* focused();
  // Every element that can take the focus now, in layout order.
  std::vector<UiElement*> focusables() const { return candidates(); }
  // Whether a pad's Start presses the focused element (on by default; off in
  // a fight, where Start pauses).
  void setStartConfirms(bool confirms) { startConfirms_ = confirms; }

  // Whether the focus ring is drawn.
  bool focusShown() const { return shown_; }

  // Keeps the key and pad presses that arrive from now on for
  // `maxSeconds` of real time or until releasePresses(), whichever comes
  // first, and then acts on them: a press made while a screen fades is
  // meant for the screen that fades in, whose buttons are covered until
  // then. Presses made while the hold is off and the input is switched off
  // are still forgotten.
  void holdPresses(double maxSeconds);
  void releasePresses() { holdUntil_ = 0.0; }
  bool holdingPresses() const;

  // The element the focus is on, or was on last before something covered
  // it (nullptr when none is alive), without looking at what is reachable.
  UiElement* lastFocused() const;
  // The element the focus goes to the next time it starts anew, ahead of
  // the primary action (a screen returned to keeps the focus it had).
  void preferFocus(UiElement* element);

 private:
  struct Binding {
    Command command;
    bool pad;
    int code;  // Key or PadButton value
  };
  static const std::vector<Binding>& bindings();

  // The focusable elements, collected again only after the App's layout
  // version moved (the tree, a placement, or what a hit test or the focus
  // depends on changed): a fight's frame does not walk the whole tree.
  const std::vector<UiElement*>& candidates() const;
  std::uint64_t presses(const Binding& binding) const;
  bool held(Command command) const;
  void refresh(const std::vector<UiElement*>& candidates);
  void setFocus(UiElement* element);
  UiElement* startingFocus(const std::vector<UiElement*>& candidates);
  UiElement* neighbour(const std::vector<UiElement*>& candidates, Command direction) const;
  UiElement* backAction(const std::vector<UiElement*>& candidates) const;
  bool move(Command direction);
  bool press(UiElement& element);
  void repeatHeld();

  App& app_;
  Handle<UiElement> focus_;
  std::vector<Handle<UiElement>> left_;  // focus left behind, newest last
  std::vector<std::uint64_t> seen_;      // press counts per binding
  bool shown_ = false;
  InputDevice deviceBefore_ = InputDevice::None;
  bool startConfirms_ = true;
  double holdUntil_ = 0.0;
  Handle<UiElement> preferred_;
  int heldDirection_ = -1;  // Command being repeated, -1 none
  double heldSince_ = 0.0;
  double lastRepeat_ = 0.0;
  mutable std::vector<UiElement*> candidates_;
  mutable std::uint64_t candidatesVersion_ = 0;
};

}  // namespace engine
