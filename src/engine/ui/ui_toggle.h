#pragma once
// UiToggle: a button that switches between on and off at every tap (sound
// on, music on, vibration). It is a UiButton, so the tap helpers press it by
// name; onValueChanged reports each new state. Drawn as the button's
// rectangle with a switch track and knob at its right end.

#include "engine/color.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_event.h"

namespace engine {

class UiToggle : public UiButton {
 public:
  explicit UiToggle(bool on = false);

  UiEvent<bool> onValueChanged;

  bool isOn() const { return on_; }
  // Changes the state; reports it only when it changed and `notify` is set.
  void setOn(bool on, bool notify = true);
  UiToggle& setTrackColors(Color off, Color on) {
    trackOff_ = off;
    trackOn_ = on;
    return *this;
  }

 protected:
  void drawElement(Renderer& renderer, const Rect& rect) override;

 private:
  bool on_;
  Color trackOff_{90, 90, 90, 255};
  Color trackOn_{60, 170, 90, 255};
};

}  // namespace engine
