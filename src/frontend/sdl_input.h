#pragma once
// SdlInput: engine::Input fed from SDL's event queue in a window: keys
// (F11 or Alt+Enter toggles fullscreen), the mouse as pointer 0, each
// finger as its own pointer (a finger is never also reported as the mouse),
// game controllers (also as the menus' pad buttons, the left stick as the
// d-pad), window focus (keys released and the loss counted when it is lost or the
// window is minimised, so a fight pauses), resizes
// and the close request. Positions become canvas positions through the
// renderer's letter-box. Taps go to the ad overlay first while an ad is up.

#include <SDL.h>

#include <optional>

#include "engine/input.h"
#include "frontend/ad_overlay_view.h"
#include "frontend/gamepads.h"

namespace frontend {

class SdlRenderer;

class SdlInput : public engine::Input {
 public:
  explicit SdlInput(SdlRenderer* renderer);
  ~SdlInput() override;

  void pollEvents() override;
  bool quitRequested() const override { return quit_; }

  // One SDL event as the poll handles it (tests push synthetic ones).
  void handle(const SDL_Event& event);
  Gamepads& gamepads() { return gamepads_; }

  // Pointer id of an SDL finger (never the mouse's 0).
  static int fingerPointerId(SDL_FingerID finger);

 private:
  void pointer(engine::PointerPhase phase, int id, engine::Vec2 canvas);
  void forwardPad(const SDL_Event& event);
  void handleWindow(const SDL_WindowEvent& window);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  // The left mouse button as pointer 0; touch-emulated mouse events are
  // left out, the fingers report themselves.
  void handleMouse(const SDL_Event& e);
  void handleFinger(const SDL_TouchFingerEvent& finger);
  engine::Vec2 canvasAt(float windowX, float windowY) const;

  SdlRenderer* renderer_;
  Gamepads gamepads_;
  AdOverlayView ads_;
  bool quit_ = false;
  bool mouseDown_ = false;
};

}  // namespace frontend
