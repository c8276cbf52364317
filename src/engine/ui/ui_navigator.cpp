/*
 * Turns key and pad presses into commands that move a focus between the UI elements a tap could
 * reach, press the focused button or step a slider. Each update compares running press counts with
 * those already seen, settles the focus on a reachable element, performs the new commands in order
 * and then repeats a held direction. The reachable elements are collected from the scene in
 * reading order and kept until the layout version moves. Elements that lose the focus by becoming
 * unreachable are remembered, so it can return to them later.
 */
#include "engine/ui/ui_navigator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_pointer_handler.h"
#include "engine/ui/ui_slider.h"

namespace engine {
namespace {

// Centres closer than this (vertically) share a row of the layout order.
constexpr float kRowTolerancePixels = 16.0f;

// Any other kind of element counts as not interactable, which keeps panels and labels out of the
// focus.
bool interactable(const UiElement& element) {
  if (auto* button = dynamic_cast<const UiButton*>(&element)) return button->interactable();
  if (auto* slider = dynamic_cast<const UiSlider*>(&element)) return slider->interactable();
  return false;
}

// A tap at the centre would reach it: nothing covers it, no modal dialog
// stands between, no clipping ancestor hides it.
bool reachable(App& app, UiElement& element) {
  auto* handler = dynamic_cast<UiPointerHandler*>(&element);
  if (handler == nullptr) return false;
  // The hit object may be a child, such as a picture on the button, so the search climbs to the
  // nearest handler before comparing. With no hit the search gives null, which never equals the
  // handler.
  return findHandlerUpwards<UiPointerHandler>(hitTest(app, element.rect().center())) == handler;
}

void collect(App& app, GameObject& object, std::vector<UiElement*>& out) {
  // An inactive object ends the walk for its whole subtree.
  if (!object.activeInHierarchy()) return;
  for (UiElement* e : object.getComponents<UiElement>()) {
    if (!e->isActiveAndEnabled() || e->navRole() == UiNavRole::Skip || !interactable(*e)) continue;
    if (UiCanvas::enclosing(object) == nullptr || e->rect().empty()) continue;
    if (reachable(app, *e)) out.push_back(e);
    // An object gives at most one stop: the first element to pass the filters decides, even when
    // it turns out unreachable.
    break;
  }
  // Nothing here changes the tree: the children are read in place.
  for (std::size_t i = 0; i < object.childCount(); ++i) collect(app, *object.child(i), out);
}

void sortInLayoutOrder(std::vector<UiElement*>& elements) {
  std::stable_sort(elements.begin(), elements.end(),
                   [](UiElement* a, UiElement* b) { return a->rect().center().y < b->rect().center().y; });
  // Rows of near-equal height, each left to right.
  auto rowStart = elements.begin();
  while (rowStart != elements.end()) {
    const float y = (*rowStart)->rect().center().y;
    // The distance is taken from the row's first element, not from the previous one. Centres at
    // 100, 110 and 120 make a row of the first two, and 120 starts the next. The first element is
    // always within its own row, so the loop advances.
    auto rowEnd = std::find_if(rowStart, elements.end(),
                               [y](UiElement* e) { return e->rect().center().y - y > kRowTolerancePixels; });
    std::stable_sort(rowStart, rowEnd,
                     [](UiElement* a, UiElement* b) { return a->rect().center().x < b->rect().center().x; });
    rowStart = rowEnd;
  }
}

bool namedAsBack(const UiElement& element) {
  static constexpr std::string_view kBackNames[] = {"BackButton", "CloseButton", "CancelButton"};
  const std::string& name = element.gameObject().name();
  return std::find(std::begin(kBackNames), std::end(kBackNames), name) != std::end(kBackNames);
}

bool isDirection(UiNavigator::Command c) {
  using C = UiNavigator::Command;
  return c == C::Up || c == C::Down || c == C::Left || c == C::Right;
}

}  // namespace

UiNavigator::UiNavigator(App& app) : app_(app) {
  // Starting from the present counts keeps presses made before the navigator existed from being
  // performed.
  seen_.resize(bindings().size());
  for (std::size_t i = 0; i < seen_.size(); ++i) seen_[i] = presses(bindings()[i]);
}

UiNavigator::~UiNavigator() {
  if (UiElement* e = focus_.get()) e->setFocusRingShown(false);
}

// The position in this table is also the index into seen_, so the order must stay fixed while a
// navigator lives. It also decides the order of commands pressed within one frame. The code is a
// Key or a PadButton, as the pad flag tells.
const std::vector<UiNavigator::Binding>& UiNavigator::bindings() {
  auto key = [](Command c, Key k) { return Binding{c, false, static_cast<int>(k)}; };
  auto pad = [](Command c, PadButton b) { return Binding{c, true, static_cast<int>(b)}; };
  static const std::vector<Binding> kTable = {
      key(Command::Up, Key::Up),           pad(Command::Up, PadButton::Up),
      key(Command::Down, Key::Down),       pad(Command::Down, PadButton::Down),
      key(Command::Left, Key::Left),       pad(Command::Left, PadButton::Left),
      key(Command::Right, Key::Right),     pad(Command::Right, PadButton::Right),
      key(Command::Confirm, Key::Return),  key(Command::Confirm, Key::Space),
      pad(Command::Confirm, PadButton::A), pad(Command::Confirm, PadButton::Start),
      key(Command::Back, Key::Escape),     key(Command::Back, Key::Backspace),
      pad(Command::Back, PadButton::B),    key(Command::Next, Key::Tab),
  };
  return kTable;
}

std::uint64_t UiNavigator::presses(const Binding& b) const {
  const Input& input = app_.input();
  return b.pad ? input.padPressCount(static_cast<PadButton>(b.code)) : input.pressCount(static_cast<Key>(b.code));
}

bool UiNavigator::held(Command command) const {
  const Input& input = app_.input();
  for (const Binding& b : bindings()) {
    if (b.command != command) continue;
    if (b.pad ? input.isPadDown(static_cast<PadButton>(b.code)) : input.isKeyDown(static_cast<Key>(b.code)))
      return true;
  }
  return false;
}

const std::vector<UiElement*>& UiNavigator::candidates() const {
  const std::uint64_t version = app_.layoutVersion();
  // The stored pointers are raw and are reused only while the layout version stands still, so
  // whatever changes reachability has to move that version.
  if (candidatesVersion_ == version) return candidates_;
  candidates_.clear();
  for (GameObject* root : app_.scene().roots()) collect(app_, *root, candidates_);
  sortInLayoutOrder(candidates_);
  candidatesVersion_ = version;
  return candidates_;
}

// Presses meet two different fates here: during a hold they stay uncounted and are performed
// afterwards, while without accepting they are counted and dropped.
void UiNavigator::update(bool accepting) {
  const InputDevice device = app_.input().lastDevice();
  bool afterPointer = deviceBefore_ == InputDevice::Pointer;
  deviceBefore_ = device;
  shown_ = device == InputDevice::Keyboard || device == InputDevice::Gamepad;
  if (holdingPresses()) {
    // The presses stay counted as unseen until the hold ends.
    heldDirection_ = -1;
    if (UiElement* e = focus_.get()) e->setFocusRingShown(false);
    return;
  }
  std::vector<Command> commands;
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    const std::uint64_t now = presses(bindings()[i]);
    const Binding& b = bindings()[i];
    const bool ignored = b.pad && b.code == static_cast<int>(PadButton::Start) && !startConfirms_;
    // Two presses since the last update give two commands. An ignored Start still advances the
    // count, so it cannot fire later when startConfirms_ is switched on.
    for (; seen_[i] < now; ++seen_[i]) {
      if (!ignored) commands.push_back(b.command);
    }
  }
  if (!accepting) {
    heldDirection_ = -1;
    if (UiElement* e = focus_.get()) e->setFocusRingShown(false);
    return;
  }
  refresh(candidates());
  for (Command c : commands) {
    // After a mouse or a finger, the first arrow only shows where the focus is.
    if (afterPointer && isDirection(c)) {
      // Just one arrow is swallowed, and it does not start a repeat because heldDirection_ is left
      // alone.
      afterPointer = false;
      continue;
    }
    perform(c);
    if (isDirection(c)) {
      heldDirection_ = static_cast<int>(c);
      heldSince_ = lastRepeat_ = Time::realtime();
    }
  }
  repeatHeld();
  // The focus is read again because the commands may have moved it.
  if (UiElement* e = focus_.get()) e->setFocusRingShown(shown_);
}

void UiNavigator::repeatHeld() {
  if (heldDirection_ < 0) return;
  const auto direction = static_cast<Command>(heldDirection_);
  if (!held(direction)) {
    heldDirection_ = -1;
    return;
  }
  const double now = Time::realtime();
  // The first repeat waits for the delay since the press, later ones for the interval since the
  // last repeat. Real time keeps this working while the game time scale is 0.
  if (now - heldSince_ < kRepeatDelaySeconds || now - lastRepeat_ < kRepeatIntervalSeconds) return;
  // At most one repeat happens per update; a long frame is not made up for.
  lastRepeat_ = now;
  perform(direction);
}

void UiNavigator::refresh(const std::vector<UiElement*>& candidates) {
  UiElement* current = focus_.get();
  if (current != nullptr && std::find(candidates.begin(), candidates.end(), current) != candidates.end()) return;
  // The element is alive but unreachable, perhaps under a dialog, so it is kept for startingFocus.
  // A destroyed one gives null and is not remembered.
  if (current != nullptr) left_.push_back(focus_);
  setFocus(candidates.empty() ? nullptr : startingFocus(candidates));
}

UiElement* UiNavigator::startingFocus(const std::vector<UiElement*>& candidates) {
  // Back where the focus was before something covered it.
  std::erase_if(left_, [](const Handle<UiElement>& h) { return !h.alive(); });
  for (auto it = left_.rbegin(); it != left_.rend(); ++it) {
    UiElement* e = it->get();
    if (std::find(candidates.begin(), candidates.end(), e) != candidates.end()) {
      // Drops the found entry and all newer ones. With A, B, C remembered and B the newest
      // reachable, B and C go and A stays.
      left_.erase(std::next(it).base(), left_.end());
      return e;
    }
  }
  if (UiElement* wanted = preferred_.get()) {
    // The wish is spent here even if the element is not reachable now.
    preferred_ = nullptr;
    if (std::find(candidates.begin(), candidates.end(), wanted) != candidates.end()) return wanted;
  }
  for (UiElement* e : candidates) {
    if (e->navRole() == UiNavRole::Primary) return e;
  }
  // The list is sorted, so this is the leftmost element of the top row. The caller makes sure the
  // list is not empty.
  return candidates.front();
}

// A new call replaces the running hold, so 0 or a negative time ends it at once.
void UiNavigator::holdPresses(double maxSeconds) { holdUntil_ = Time::realtime() + std::max(0.0, maxSeconds); }

bool UiNavigator::holdingPresses() const { return holdUntil_ > 0.0 && Time::realtime() < holdUntil_; }

// Unlike focused(), this does not refresh, so the element may be unreachable at the moment.
UiElement* UiNavigator::lastFocused() const {
  if (UiElement* e = focus_.get()) return e;
  for (auto it = left_.rbegin(); it != left_.rend(); ++it) {
    if (UiElement* e = it->get()) return e;
  }
  return nullptr;
}

void UiNavigator::preferFocus(UiElement* element) {
  // Kept for a later startingFocus if the element cannot be reached yet; null withdraws an earlier
  // wish.
  preferred_ = element;
  // What is focused now loses to it at once when the element is reachable.
  UiElement* current = focus_.get();
  if (element == nullptr || current == element) return;
  const std::vector<UiElement*>& now = candidates();
  if (std::find(now.begin(), now.end(), element) != now.end()) {
    preferred_ = nullptr;
    // The element losing the focus this way is not added to left_, so the focus does not return to
    // it by itself.
    setFocus(element);
  }
}

void UiNavigator::setFocus(UiElement* element) {
  if (UiElement* old = focus_.get(); old != nullptr && old != element) old->setFocusRingShown(false);
  focus_ = element;
  if (element != nullptr) element->setFocusRingShown(shown_);
}

UiElement* UiNavigator::focused() {
  refresh(candidates());
  return focus_.get();
}

bool UiNavigator::perform(Command command) {
  std::vector<UiElement*> candidates = focusables();
  refresh(candidates);
  UiElement* current = focus_.get();
  if (current == nullptr) return false;
  switch (command) {
    case Command::Confirm:
      return press(*current);
    case Command::Back: {
      UiElement* back = backAction(candidates);
      return back != nullptr && press(*back);
    }
    case Command::Next: {
      auto it = std::find(candidates.begin(), candidates.end(), current);
      // After refresh a non-null focus is in this list, so the search succeeds and the increment
      // is valid. The last element wraps to the first.
      setFocus(++it == candidates.end() ? candidates.front() : *it);
      return true;
    }
    default:
      return move(command);
  }
}

bool UiNavigator::move(Command direction) {
  UiElement* current = focus_.get();
  // A slider keeps Left and Right for its value, so the focus leaves it by Up, Down or Next.
  if (auto* slider = dynamic_cast<UiSlider*>(current);
      slider != nullptr && (direction == Command::Left || direction == Command::Right)) {
    slider->setValue(slider->value() + (direction == Command::Left ? -kSliderStep : kSliderStep));
    return true;
  }
  std::vector<UiElement*> candidates = focusables();
  UiElement* next = neighbour(candidates, direction);
  if (next == nullptr || next == current) return false;
  setFocus(next);
  return true;
}

UiElement* UiNavigator::neighbour(const std::vector<UiElement*>& candidates, Command direction) const {
  UiElement* current = focus_.get();
  const Vec2 from = current->rect().center();
  // Canvas y grows downwards, so Up is negative.
  const Vec2 axis = direction == Command::Up     ? Vec2{0.0f, -1.0f}
                    : direction == Command::Down ? Vec2{0.0f, 1.0f}
                    : direction == Command::Left ? Vec2{-1.0f, 0.0f}
                                                 : Vec2{1.0f, 0.0f};
  UiElement* best = nullptr;
  float bestScore = 0.0f;
  for (UiElement* e : candidates) {
    if (e == current) continue;
    const Vec2 d = e->rect().center() - from;
    const float along = d.x * axis.x + d.y * axis.y;
    const float across = std::fabs(d.x * axis.y - d.y * axis.x);
    // Only what lies ahead, more ahead than aside (a 45 degree cone, widened
    // for a row neighbour of the same height).
    if (along <= 1.0f || across > along * 2.0f) continue;
    // Distance aside counts double. Going right, an element 100 ahead and 30 aside scores 160 and
    // loses to one 120 straight ahead. On a tie the earlier in layout order stays.
    const float score = along + 2.0f * across;
    if (best == nullptr || score < bestScore) {
      best = e;
      bestScore = score;
    }
  }
  return best;
}

UiElement* UiNavigator::backAction(const std::vector<UiElement*>& candidates) const {
  // A first pass of its own lets an explicit Back role win over a matching name anywhere in the
  // list.
  for (UiElement* e : candidates) {
    if (e->navRole() == UiNavRole::Back) return e;
  }
  for (UiElement* e : candidates) {
    // A dialog's only button (its OK, the primary action) is also its way back.
    if ((e->navRole() == UiNavRole::Auto || e->navRole() == UiNavRole::Primary) && namedAsBack(*e)) return e;
  }
  return nullptr;
}

bool UiNavigator::press(UiElement& element) {
  auto* button = dynamic_cast<UiButton*>(&element);
  // Confirm on a slider does nothing and reports false.
  return button != nullptr && button->click();
}

}  // namespace engine
