/*
 * Drains SDL's event queue and turns it into engine key, pad and pointer calls. handle() offers
 * each event to the gamepads first; what they take goes to forwardPad(), and the rest is split by
 * type over the window, key, mouse and finger handlers. Mouse and fingers meet in pointer(), where
 * the ad overlay may swallow an event before it is pushed to the game. mouseDown_ links a left
 * press to the moves and the release that follow it.
 */
#include "frontend/sdl_input.h"

#include "engine/app.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "frontend/sdl_keys.h"
#include "frontend/sdl_renderer.h"
#include "game/config/display_settings.h"
#include "sdk/ads/ad_network_service.h"

namespace frontend {

SdlInput::SdlInput(SdlRenderer* renderer) : renderer_(renderer) {
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  Gamepads::setActive(&gamepads_);
}

SdlInput::~SdlInput() {
  // Another SdlInput may have registered its own gamepads since; only this object's registration
  // is withdrawn, so no pointer to a destroyed member stays behind.
  if (Gamepads::active() == &gamepads_) Gamepads::setActive(nullptr);
}

int SdlInput::fingerPointerId(SDL_FingerID finger) {
  // The unsigned cast keeps the remainder from going negative, so ids run from 1 to 100000. Finger
  // 0 becomes 1, finger 7 becomes 8; two fingers share an id only if theirs differ by a multiple
  // of 100000.
  return 1 + static_cast<int>(static_cast<unsigned long long>(finger) % 100000ULL);
}

void SdlInput::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

void SdlInput::pointer(engine::PointerPhase phase, int id, engine::Vec2 canvas) {
  const engine::PointerEvent event{phase, id, canvas};
  // Without an app the ad service is not asked at all, and the event goes straight to the game.
  if (engine::App::currentOrNull() && ads_.handle(event, sdk::AdNetworkService::current())) return;
  pushPointer(event);
}

void SdlInput::forwardPad(const SDL_Event& e) {
  using engine::PadButton;
  if (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) {
    const PadButton b = Gamepads::padButtonOf(static_cast<SDL_GameControllerButton>(e.cbutton.button));
    if (b != PadButton::Count) e.type == SDL_CONTROLLERBUTTONDOWN ? padDown(b) : padUp(b);
    return;
  }
  if (e.type != SDL_CONTROLLERAXISMOTION) return;
  // The left stick pushed past the dead zone is a d-pad press.
  const int v = e.caxis.value;
  // Each motion sends a state for both directions, so a stick swung from far left to far right
  // releases Left as it presses Right, and a centred one releases both.
  auto direction = [this](PadButton negative, PadButton positive, int value) {
    value < -Gamepads::kDeadZone ? padDown(negative) : padUp(negative);
    value > Gamepads::kDeadZone ? padDown(positive) : padUp(positive);
  };
  if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) direction(PadButton::Left, PadButton::Right, v);
  if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) direction(PadButton::Up, PadButton::Down, v);
  if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
    v > Gamepads::kTriggerThreshold ? padDown(PadButton::LeftTrigger) : padUp(PadButton::LeftTrigger);
  }
  if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    v > Gamepads::kTriggerThreshold ? padDown(PadButton::RightTrigger) : padUp(PadButton::RightTrigger);
  }
}

engine::Vec2 SdlInput::canvasAt(float windowX, float windowY) const {
  return renderer_ ? renderer_->windowToCanvas(windowX, windowY) : engine::Vec2{};
}

void SdlInput::handle(const SDL_Event& e) {
  if (gamepads_.handle(e)) {
    forwardPad(e);
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindow(e.window);
      break;
    case SDL_KEYDOWN:
      handleKeyDown(e.key);
      break;
    case SDL_KEYUP:
      if (engine::Key k = keyFromSdl(e.key.keysym.sym); k != engine::Key::Unknown) keyUp(k);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      handleMouse(e);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      handleFinger(e.tfinger);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // Cached textures are painted into render targets, whose contents a reset loses; they are
      // painted again on next use.
      if (renderer_) renderer_->dropCaches();
      break;
    default:
      break;
  }
}

void SdlInput::handleWindow(const SDL_WindowEvent& window) {
  // HIDDEN: a browser tab that is no longer shown.
  if (window.event == SDL_WINDOWEVENT_FOCUS_LOST || window.event == SDL_WINDOWEVENT_MINIMIZED ||
      window.event == SDL_WINDOWEVENT_HIDDEN)
    windowFocusLost();
  if (window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    if (engine::App* app = engine::App::currentOrNull()) app->device().setScreenSize(window.data1, window.data2);
  }
}

void SdlInput::handleKeyDown(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (key.keysym.sym == SDLK_F11 || (alt && key.keysym.sym == SDLK_RETURN)) {
    // Remembered for the next start, like the settings screen's choice.
    engine::App* app = engine::App::currentOrNull();
    // With an applier the settings do the switch and get the prefs; without one only the window
    // changes.
    if (app && velkan::DisplaySettings::hasApplier()) {
      velkan::DisplaySettings::toggleFullscreen(app->prefs());
    } else if (renderer_) {
      renderer_->toggleFullscreen();
    }
    return;
  }
  if (engine::Key k = keyFromSdl(key.keysym.sym); k != engine::Key::Unknown) keyDown(k);
}

void SdlInput::handleMouse(const SDL_Event& e) {
  if (e.type == SDL_MOUSEMOTION) {
    // There is no hover: a move counts only while the left button is held.
    if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
    pointer(engine::PointerPhase::Move, kMousePointerId,
            canvasAt(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
    return;
  }
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // A release whose press was never seen here is dropped, so the game gets no Up without a Down.
  if (!down && !mouseDown_) return;
  mouseDown_ = down;
  pointer(down ? engine::PointerPhase::Down : engine::PointerPhase::Up, kMousePointerId,
          canvasAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
}

void SdlInput::handleFinger(const SDL_TouchFingerEvent& finger) {
  // Finger positions are 0..1 of the window.
  int w = 1280;
  // The size assumed without a window, which is also the canvas size: a finger at 0.5, 0.5 lands
  // on 640, 360.
  int h = 720;
  if (renderer_ && renderer_->window()) SDL_GetWindowSize(renderer_->window(), &w, &h);
  const float x = finger.x * static_cast<float>(w);
  const float y = finger.y * static_cast<float>(h);
  const engine::Vec2 at = renderer_ ? renderer_->windowToCanvas(x, y) : engine::Vec2{x, y};
  const engine::PointerPhase phase = finger.type == SDL_FINGERDOWN ? engine::PointerPhase::Down
                                     : finger.type == SDL_FINGERUP ? engine::PointerPhase::Up
                                                                   : engine::PointerPhase::Move;
  pointer(phase, fingerPointerId(finger.fingerId), at);
}

}  // namespace frontend
