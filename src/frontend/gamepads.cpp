#include "frontend/gamepads.h"

#include <string>

#include "engine/log.h"

namespace frontend {
namespace {

Gamepads* g_active = nullptr;

enum Slot { kPadLeft, kPadRight, kPadUp, kPadDown, kLp, kHp, kLk, kHk, kSp };

}  // namespace

Gamepads::~Gamepads() {
  if (g_active == this) g_active = nullptr;
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

Gamepads* Gamepads::active() { return g_active; }
void Gamepads::setActive(Gamepads* pads) { g_active = pads; }

int Gamepads::slotOf(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kPadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kPadDown;
    case SDL_CONTROLLER_BUTTON_X:
      return kLp;
    case SDL_CONTROLLER_BUTTON_Y:
      return kHp;
    case SDL_CONTROLLER_BUTTON_A:
      return kLk;
    case SDL_CONTROLLER_BUTTON_B:
      return kHk;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return kSp;
    default:
      return -1;
  }
}

void Gamepads::buttonDown(SDL_GameControllerButton button) {
  if (int s = slotOf(button); s >= 0) latches_[static_cast<std::size_t>(s)].press();
}

void Gamepads::buttonUp(SDL_GameControllerButton button) {
  if (int s = slotOf(button); s >= 0) latches_[static_cast<std::size_t>(s)].release();
}

void Gamepads::axis(SDL_GameControllerAxis which, int value) {
  if (which == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = value;
  if (which == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = value;
}

bool Gamepads::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (controllers_.count(id) == 0) {
          controllers_[id] = c;
          const char* name = SDL_GameControllerName(c);
          engine::Log::info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
        } else {
          SDL_GameControllerClose(c);
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        for (auto& l : latches_) l.release();
        stickX_ = stickY_ = 0;
        engine::Log::info("Game controller disconnected");
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      buttonDown(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      return true;
    case SDL_CONTROLLERBUTTONUP:
      buttonUp(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      return true;
    case SDL_CONTROLLERAXISMOTION:
      axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
      return true;
    default:
      return false;
  }
}

fight::InputCommand Gamepads::takeCommand() {
  bool held[9];
  for (std::size_t i = 0; i < latches_.size(); ++i) held[i] = latches_[i].take();
  int x = (held[kPadRight] ? 1 : 0) - (held[kPadLeft] ? 1 : 0);
  int y = (held[kPadUp] ? 1 : 0) - (held[kPadDown] ? 1 : 0);
  if (x == 0 && stickX_ > kDeadZone) x = 1;
  if (x == 0 && stickX_ < -kDeadZone) x = -1;
  // The stick's y grows downwards.
  if (y == 0 && stickY_ > kDeadZone) y = -1;
  if (y == 0 && stickY_ < -kDeadZone) y = 1;
  std::uint8_t buttons = 0;
  const fight::Button kButtons[] = {fight::Button::LightPunch, fight::Button::HeavyPunch, fight::Button::LightKick,
                                    fight::Button::HeavyKick, fight::Button::Special};
  for (int i = 0; i < 5; ++i) {
    if (held[kLp + i]) buttons = static_cast<std::uint8_t>(buttons | fight::buttonBit(kButtons[i]));
  }
  return fight::makeCommand(x, y, buttons);
}

}  // namespace frontend
