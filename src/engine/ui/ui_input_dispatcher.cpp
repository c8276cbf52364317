/*
 * Turns queued pointer events into calls on press and drag handlers. Down picks both handlers by
 * hit test and stores them in gestures_ under the pointer's id; later events of that id go to
 * these stored handlers, not to whatever lies under the pointer by then. A gesture starts as a
 * press and becomes a drag once it has moved far enough. Handlers can run code that switches input
 * off, so gestures_ is brought up to date before they are called.
 */
#include "engine/ui/ui_input_dispatcher.h"

#include <cmath>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_pointer_handler.h"

namespace engine {
namespace {

UiPointerHandler* pressOf(const Handle<Component>& h) { return dynamic_cast<UiPointerHandler*>(h.get()); }
UiDragHandler* dragOf(const Handle<Component>& h) { return dynamic_cast<UiDragHandler*>(h.get()); }

Handle<Component> handleOf(void* handler, Component* component) {
  return handler != nullptr ? Handle<Component>(component) : Handle<Component>();
}

// Depth first, an object before its children; an inactive object rules out its whole subtree.
UiInputDispatcher* findIn(GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  for (UiInputDispatcher* d : object.getComponents<UiInputDispatcher>()) {
    if (d->isActiveAndEnabled()) return d;
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    if (UiInputDispatcher* d = findIn(*object.child(i))) return d;
  }
  return nullptr;
}

}  // namespace

void UiInputDispatcher::setInputEnabled(bool enabled) {
  if (inputEnabled_ == enabled) return;
  inputEnabled_ = enabled;
  if (!enabled) cancelAll();
}

bool UiInputDispatcher::accepting() const { return inputEnabled_ && isActiveAndEnabled(); }

UiInputDispatcher::UiInputDispatcher() = default;
UiInputDispatcher::~UiInputDispatcher() = default;

UiNavigator& UiInputDispatcher::navigator() {
  if (!navigator_) navigator_ = std::make_unique<UiNavigator>(app());
  return *navigator_;
}

// Built here so that its press counts start now and earlier key presses are not replayed.
void UiInputDispatcher::awake() { navigator(); }

void UiInputDispatcher::update() {
  dispatchPending();
  UiNavigator& nav = navigator();
  // accepting() is read after the taps, so a listener that switched input off stops the keys in
  // the same frame. update() still runs then, to use up the presses.
  App::guarded("UiNavigator", [&] { nav.update(accepting()); });
}

void UiInputDispatcher::onDisable() { cancelAll(); }

void UiInputDispatcher::dispatchPending() {
  for (const PointerEvent& event : app().input().takePointerEvents()) {
    // A throwing click listener loses its own tap, not the ones after it.
    App::guarded("UiInputDispatcher", [&] { dispatch(event); });
  }
}

void UiInputDispatcher::dispatch(const PointerEvent& event) {
  if (!accepting()) return;
  switch (event.phase) {
    case PointerPhase::Down:
      pointerDown(event);
      break;
    case PointerPhase::Move:
      pointerMove(event);
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      pointerEnd(event);
      break;
  }
}

UiPointerHandler* UiInputDispatcher::pressAt(Vec2 position) {
  return findHandlerUpwards<UiPointerHandler>(hitTest(app(), position));
}

void UiInputDispatcher::pointerDown(const PointerEvent& event) {
  if (gestures_.count(event.id) != 0) {  // a lost release: end that gesture first
    dispatch({PointerPhase::Cancel, event.id, event.position});
  }
  GameObject* hit = hitTest(app(), event.position);
  auto* press = findHandlerUpwards<UiPointerHandler>(hit);
  auto* drag = findHandlerUpwards<UiDragHandler>(hit);
  Gesture g;
  g.press = handleOf(press, dynamic_cast<Component*>(press));
  g.drag = handleOf(drag, dynamic_cast<Component*>(drag));
  g.start = event.position;
  // Stored before the handler runs, so that a cancelAll() triggered from it finds this gesture.
  gestures_[event.id] = g;
  if (press != nullptr) press->pointerDown(event.position);
}

void UiInputDispatcher::pointerMove(const PointerEvent& event) {
  auto it = gestures_.find(event.id);
  if (it == gestures_.end()) return;
  Gesture& g = it->second;
  UiPointerHandler* press = pressOf(g.press);
  UiDragHandler* drag = dragOf(g.drag);
  if (!g.dragging && drag != nullptr) {
    Vec2 d = event.position - g.start;
    if (std::hypot(d.x, d.y) >= kDragThresholdPixels) {
      g.dragging = true;
      // Copied first: pointerCancel() may lead to cancelAll(), which destroys the gesture g refers
      // to.
      Vec2 start = g.start;
      // Casting to void* gives the address of the whole object, so one component serving as both
      // handlers is recognised and gets no cancel before its own drag.
      if (press != nullptr && dynamic_cast<void*>(press) != dynamic_cast<void*>(drag)) press->pointerCancel();
      drag->dragBegin(start, event.position);
      return;
    }
  }
  if (g.dragging) {
    if (drag != nullptr) drag->dragMove(event.position);
  } else if (press != nullptr) {
    // Inside means a tap here would reach the same handler, so a spot covered by another one
    // counts as outside.
    press->pointerMove(event.position, pressAt(event.position) == press);
  }
}

void UiInputDispatcher::pointerEnd(const PointerEvent& event) {
  auto it = gestures_.find(event.id);
  if (it == gestures_.end()) return;
  Gesture g = it->second;
  // Erased before the callbacks, so a handler that cancels everything cannot end this gesture
  // twice.
  gestures_.erase(it);
  bool up = event.phase == PointerPhase::Up;
  if (g.dragging) {
    if (UiDragHandler* drag = dragOf(g.drag)) up ? drag->dragEnd(event.position) : drag->dragCancel();
  } else if (UiPointerHandler* press = pressOf(g.press)) {
    up ? press->pointerUp(event.position, pressAt(event.position) == press) : press->pointerCancel();
  }
}

void UiInputDispatcher::cancelAll() {
  std::map<int, Gesture> open;
  // Taking the map first lets handlers call back in here: they find no open gestures, and the map
  // this loop walks stays untouched.
  open.swap(gestures_);
  for (auto& [id, g] : open) {
    if (g.dragging) {
      if (UiDragHandler* drag = dragOf(g.drag)) drag->dragCancel();
    } else if (UiPointerHandler* press = pressOf(g.press)) {
      press->pointerCancel();
    }
  }
}

UiInputDispatcher* UiInputDispatcher::find(App& app) {
  for (GameObject* root : app.scene().roots()) {
    if (UiInputDispatcher* d = findIn(*root)) return d;
  }
  return nullptr;
}

}  // namespace engine
