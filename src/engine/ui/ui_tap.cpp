/*
 * Stands in for a finger: objects are looked up by name among the active ones, and gestures are
 * queued as pointer events in the app's Input under one shared pointer id. The dispatcher is asked
 * to deliver them only once the whole gesture is queued, so delivery has been requested before a
 * helper returns. isTappable checks the same route without queuing anything.
 */
#include "engine/ui/ui_tap.h"

#include <algorithm>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_input_dispatcher.h"

namespace engine {
namespace {

// Finger id of the helper's taps, apart from the mouse and real fingers.
constexpr int kTapPointerId = 9001;

// Tests a parent before its children, so a match hides any match below it. An inactive object ends
// the search of its whole branch.
template <class Pred>
GameObject* findActive(GameObject& object, const Pred& pred) {
  if (!object.activeInHierarchy()) return nullptr;
  if (pred(object)) return &object;
  for (GameObject* child : object.children()) {
    if (GameObject* found = findActive(*child, pred)) return found;
  }
  return nullptr;
}

template <class Pred>
GameObject* findActiveInScene(App& app, const Pred& pred) {
  for (GameObject* root : app.scene().roots()) {
    if (GameObject* found = findActive(*root, pred)) return found;
  }
  return nullptr;
}

}  // namespace

GameObject* findActiveObject(App& app, std::string_view objectName) {
  return findActiveInScene(app, [objectName](const GameObject& o) { return o.name() == objectName; });
}

UiButton* findButton(App& app, std::string_view objectName) {
  // Name and component are tested together, so a same-named object without a button is passed over
  // and the search goes on.
  GameObject* found = findActiveInScene(app, [objectName](const GameObject& o) {
    return o.name() == objectName && o.getComponent<UiButton>() != nullptr;
  });
  return found != nullptr ? found->getComponent<UiButton>() : nullptr;
}

bool isTappable(App& app, std::string_view objectName) {
  UiButton* button = findButton(app, objectName);
  if (button == nullptr || !button->interactable() || !button->isActiveAndEnabled()) return false;
  UiInputDispatcher* dispatcher = UiInputDispatcher::find(app);
  if (dispatcher == nullptr || !dispatcher->inputEnabled()) return false;
  // The handler is looked up from the hit object upwards, so hitting a child of the button, such
  // as a label, can still count as hitting the button.
  GameObject* hit = hitTest(app, button->rect().center());
  return findHandlerUpwards<UiPointerHandler>(hit) == button;
}

bool tapButton(App& app, std::string_view objectName) {
  UiButton* button = findButton(app, objectName);
  if (button == nullptr) {
    Log::warning("tapButton: no active button \"" + std::string(objectName) + "\"");
    return false;
  }
  UiInputDispatcher* dispatcher = UiInputDispatcher::find(app);
  if (dispatcher == nullptr) {
    Log::warning("tapButton: no active UI input dispatcher");
    return false;
  }
  Vec2 centre = button->rect().center();
  // Destruction is deferred to the end of the frame, so the button is still
  // in memory after its onClick even if that destroyed it.
  std::uint64_t before = button->clickCount();
  app.input().pointerDown(kTapPointerId, centre);
  app.input().pointerUp(kTapPointerId, centre);
  dispatcher->dispatchPending();
  // Comparing counts tells a real click from events that another object took or the button
  // ignored.
  return button->clickCount() > before;
}

void tapAt(App& app, Vec2 point) {
  app.input().pointerDown(kTapPointerId, point);
  app.input().pointerUp(kTapPointerId, point);
  if (UiInputDispatcher* dispatcher = UiInputDispatcher::find(app)) dispatcher->dispatchPending();
}

void swipe(App& app, Vec2 from, Vec2 to, int moves) {
  Input& input = app.input();
  input.pointerDown(kTapPointerId, from);
  // At least one move keeps the division below away from zero.
  moves = std::max(1, moves);
  for (int i = 1; i <= moves; ++i) {
    // The count starts at 1 because the press already stands at `from`: four moves give t = 0.25,
    // 0.5, 0.75 and 1, the last at `to`.
    float t = static_cast<float>(i) / static_cast<float>(moves);
    input.pointerMove(kTapPointerId, from + (to - from) * t);
  }
  input.pointerUp(kTapPointerId, to);
  if (UiInputDispatcher* dispatcher = UiInputDispatcher::find(app)) dispatcher->dispatchPending();
}

}  // namespace engine
