/*
 * Turns SDL controller events into per-pad button latches and stick positions, then merges them
 * into one snapshot of held buttons for a reader. handle() opens and closes devices and passes
 * button and axis events on by instance id, and pad() finds that pad or appends it. takeHeld()
 * later reads the same pads by their place in the list. Triggers become latched buttons as their
 * events arrive, while the stick is compared with its dead zone at read time.
 */
#include "frontend/gamepads.h"

#include <algorithm>
#include <string>

#include "engine/log.h"

namespace frontend {
namespace {

Gamepads* g_active = nullptr;

using engine::PadButton;

std::size_t index(PadButton button) { return static_cast<std::size_t>(button); }

}  // namespace

Gamepads::~Gamepads() {
  // Destroying an instance that is not the active one must leave the active pointer alone.
  if (g_active == this) g_active = nullptr;
  for (Pad& p : pads_) {
    if (p.controller) SDL_GameControllerClose(p.controller);
  }
}

Gamepads* Gamepads::active() { return g_active; }
void Gamepads::setActive(Gamepads* pads) { g_active = pads; }

PadButton Gamepads::padButtonOf(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    default:
      return PadButton::Count;
  }
}

// The reference points into a vector, so adding or removing a pad can invalidate it; use it at
// once and do not store it.
Gamepads::Pad& Gamepads::pad(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it != pads_.end()) return *it;
  pads_.push_back(Pad{});
  pads_.back().id = id;
  return pads_.back();
}

void Gamepads::remove(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads_.end()) return;
  if (it->controller) SDL_GameControllerClose(it->controller);
  // Later pads move down one slot: with three pads, removing slot 0 turns the old slot 1 into slot
  // 0.
  pads_.erase(it);
  engine::Log::info("Game controller disconnected");
}

void Gamepads::buttonDown(SDL_GameControllerButton button, SDL_JoystickID id) {
  // Count is filtered out before indexing because it is no real button, and an unmapped button
  // does not create a pad either.
  if (PadButton b = padButtonOf(button); b != PadButton::Count) pad(id).latches[index(b)].press();
}

void Gamepads::buttonUp(SDL_GameControllerButton button, SDL_JoystickID id) {
  if (PadButton b = padButtonOf(button); b != PadButton::Count) pad(id).latches[index(b)].release();
}

void Gamepads::setAxis(Pad& p, SDL_GameControllerAxis which, int value) {
  if (which == SDL_CONTROLLER_AXIS_LEFTX) p.stickX = value;
  if (which == SDL_CONTROLLER_AXIS_LEFTY) p.stickY = value;
  const PadButton trigger = which == SDL_CONTROLLER_AXIS_TRIGGERLEFT    ? PadButton::LeftTrigger
                            : which == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? PadButton::RightTrigger
                                                                        : PadButton::Count;
  if (trigger == PadButton::Count) return;
  engine::PressLatch& latch = p.latches[index(trigger)];
  // Axis events repeat while a trigger moves, so the isDown() checks keep one pull to one press.
  // Values 15000, 17000, 20000, 16000 press at 17000 and release at 16000.
  if (value > kTriggerThreshold && !latch.isDown()) latch.press();
  if (value <= kTriggerThreshold && latch.isDown()) latch.release();
}

void Gamepads::axis(SDL_GameControllerAxis which, int value, SDL_JoystickID id) { setAxis(pad(id), which, value); }

// Both axes are tested separately, so a diagonal holds two directions. The limits are exclusive:
// -12000 is still neutral and -12001 is left.
bool Gamepads::stickHolds(const Pad& p, PadButton button) {
  switch (button) {
    case PadButton::Left:
      return p.stickX < -kDeadZone;
    case PadButton::Right:
      return p.stickX > kDeadZone;
    case PadButton::Up:  // the stick's y grows downwards
      return p.stickY < -kDeadZone;
    case PadButton::Down:
      return p.stickY > kDeadZone;
    default:
      return false;
  }
}

bool Gamepads::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device SDL gives a device index here, not an instance id, so the id has to be
      // read from the opened controller.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        Pad& p = pad(id);
        if (p.controller == nullptr) {
          p.controller = c;
          const char* name = SDL_GameControllerName(c);
          engine::Log::info(std::string("Game controller connected: ") + (name ? name : "unnamed") + " (pad " +
                            std::to_string(pads_.size()) + ")");
        } else {
          // The pad already holds this controller. SDL counts opens, so this close drops just the
          // additional reference.
          SDL_GameControllerClose(c);
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      remove(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      buttonDown(static_cast<SDL_GameControllerButton>(e.cbutton.button), e.cbutton.which);
      return true;
    case SDL_CONTROLLERBUTTONUP:
      buttonUp(static_cast<SDL_GameControllerButton>(e.cbutton.button), e.cbutton.which);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value, e.caxis.which);
      return true;
    default:
      return false;
  }
}

std::function<bool(PadButton)> Gamepads::takeHeld(int slot) {
  std::array<bool, engine::kPadButtonCount> held{};
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    if (slot != kAllPads && static_cast<std::size_t>(slot) != i) continue;
    Pad& p = pads_[i];
    for (std::size_t b = 0; b < held.size(); ++b) {
      // take() comes first so that short-circuiting cannot skip it: a tap is consumed even when
      // the stick or an earlier pad already holds the button, and does not show up again in the
      // next step.
      held[b] = p.latches[b].take() || stickHolds(p, static_cast<PadButton>(b)) || held[b];
    }
  }
  // The flags are captured by value, so the answers stay the same for the whole step whatever
  // events follow. A slot with no pad answers false.
  return [held](PadButton b) { return index(b) < held.size() && held[index(b)]; };
}

}  // namespace frontend
