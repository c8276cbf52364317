#pragma once
// UiInputDispatcher: delivers the pointer events queued in Input to the UI,
// once per frame (and at once when asked). It can be switched off: events
// then are taken and dropped, so every tap on the UI is ignored, and any
// gesture in progress is cancelled. One dispatcher serves every canvas of
// the scene; it usually sits on the main UI object. It also runs the
// scene's keyboard and pad navigation (UiNavigator) after the taps of each
// frame, so switching input off stops keys on the UI as it stops taps.

#include <map>
#include <memory>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/input.h"

namespace engine {

class App;
class Component;
class UiPointerHandler;
class UiDragHandler;
class UiNavigator;

class UiInputDispatcher : public Component {
 public:
  UiInputDispatcher();
  ~UiInputDispatcher() override;

  bool inputEnabled() const { return inputEnabled_; }
  void setInputEnabled(bool enabled);

  // Takes every event queued in the app's Input and delivers it (drops it
  // when off or inactive).
  void dispatchPending();
  // Delivers one event through the hit test (dropped when off or inactive).
  void dispatch(const PointerEvent& event);

  // The keyboard and pad navigation of the UI this dispatcher serves.
  UiNavigator& navigator();

  // The first active and enabled dispatcher of the app's scene, or nullptr.
  static UiInputDispatcher* find(App& app);

 protected:
  void awake() override;
  void update() override;
  void onDisable() override;

 private:
  struct Gesture {
    Handle<Component> press;  // component that is the UiPointerHandler
    Handle<Component> drag;   // component that is the UiDragHandler
    Vec2 start;
    bool dragging = false;
  };

  void pointerDown(const PointerEvent& event);
  // Moves the pressed handler's pointer, or starts or continues a drag once
  // the pointer has travelled kDragThresholdPixels.
  void pointerMove(const PointerEvent& event);
  // Up or Cancel: ends the pointer's gesture.
  void pointerEnd(const PointerEvent& event);
  // The press handler under `position`, if any.
  UiPointerHandler* pressAt(Vec2 position);
  void cancelAll();
  bool accepting() const;

  std::unique_ptr<UiNavigator> navigator_;
  bool inputEnabled_ = true;
  std::map<int, Gesture> gestures_;
};

}  // namespace engine
