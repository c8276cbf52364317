#pragma once
// Gamepads: the game controllers SDL's game-controller API reports, merged
// into one command for player 1: the left stick or the pad moves, X / Y
// punch light / heavy, A / B kick light / heavy, either shoulder is the
// special. A button tapped between two steps still counts once (latched).
// The input backend feeds it SDL events; player 1's input reads it.

#include <SDL.h>

#include <array>
#include <map>

#include "engine/step_latch.h"
#include "fight/sim/input_command.h"

namespace frontend {

class Gamepads {
 public:
  // Stick travel (of 32767) past which a direction counts.
  static constexpr int kDeadZone = 12000;

  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // The live instance (the window's input backend), or nullptr.
  static Gamepads* active();
  static void setActive(Gamepads* pads);

  // Handles device and button/axis events; true when the event was one.
  bool handle(const SDL_Event& event);
  // This step's command: held buttons, taps since the last call, direction.
  fight::InputCommand takeCommand();
  std::size_t connected() const { return controllers_.size(); }

  // Test and autoplay entry points (what a controller event does).
  void buttonDown(SDL_GameControllerButton button);
  void buttonUp(SDL_GameControllerButton button);
  void axis(SDL_GameControllerAxis axis, int value);

 private:
  static int slotOf(SDL_GameControllerButton button);
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::array<engine::PressLatch, 9> latches_{};  // 4 pad directions, 5 fight buttons
  int stickX_ = 0;
  int stickY_ = 0;
};

}  // namespace frontend
