#pragma once
// Gamepads: the game controllers SDL's game-controller API reports, each
// with its own state, in the order they were connected. A fight reads them
// through the players' pad bindings (velkan::ControlBindings): with one
// person playing, every pad drives player 1; with two, the first pad is
// player 1's and the second player 2's. The left stick pushed past the dead
// zone counts as the d-pad, a trigger pulled past half way as a button. A
// button tapped between two steps still counts once (latched). The input
// backend feeds it SDL events.

#include <SDL.h>

#include <array>
#include <functional>
#include <vector>

#include "engine/input.h"
#include "engine/step_latch.h"

namespace frontend {

class Gamepads {
 public:
  // Stick travel (of 32767) past which a direction counts.
  static constexpr int kDeadZone = 12000;
  // Trigger travel (of 32767) past which it counts as pressed.
  static constexpr int kTriggerThreshold = 16000;
  // Which pads a reader takes: every pad, or the one at a connection index.
  static constexpr int kAllPads = -1;

  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // The live instance (the window's input backend), or nullptr.
  static Gamepads* active();
  static void setActive(Gamepads* pads);

  // Handles device and button/axis events; true when the event was one.
  bool handle(const SDL_Event& event);
  std::size_t connected() const { return pads_.size(); }

  // This step's view of the pad at `slot` (or of every pad): `held(button)`
  // is true when the button is down, was tapped since the last call, or is
  // the stick's or a trigger's direction. Each button is latched once per
  // call, so call it once a step per reader.
  std::function<bool(engine::PadButton)> takeHeld(int slot);

  // Test and autoplay entry points (what a controller event does); `pad` is
  // the SDL instance id, a pad not seen before joins at the end.
  void buttonDown(SDL_GameControllerButton button, SDL_JoystickID pad = 0);
  void buttonUp(SDL_GameControllerButton button, SDL_JoystickID pad = 0);
  void axis(SDL_GameControllerAxis axis, int value, SDL_JoystickID pad = 0);
  // The pad button of an SDL controller button, or Count.
  static engine::PadButton padButtonOf(SDL_GameControllerButton button);

 private:
  struct Pad {
    SDL_JoystickID id = 0;
    SDL_GameController* controller = nullptr;  // nullptr for a pad fed by tests
    std::array<engine::PressLatch, engine::kPadButtonCount> latches{};
    int stickX = 0;
    int stickY = 0;
  };
  Pad& pad(SDL_JoystickID id);
  void remove(SDL_JoystickID id);
  static void setAxis(Pad& pad, SDL_GameControllerAxis axis, int value);
  static bool stickHolds(const Pad& pad, engine::PadButton button);

  std::vector<Pad> pads_;
};

}  // namespace frontend
