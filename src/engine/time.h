#pragma once
// Time: static accessors for the current App's time (the familiar frame
// time, step length, time scale and the three clocks). Inside fixedUpdate(),
// deltaTime() is the fixed step length.

#include <cstdint>

namespace engine {

class DateTime;

class Time {
 public:
  // Global time scale (>= 0; 0 pauses game time, fixed steps and game-time
  // waits; real time and real-time waits go on).
  static double timeScale();
  static void setTimeScale(double scale);
  // Game seconds of this frame (frame time x scale), or the step length
  // inside fixedUpdate().
  static double deltaTime();
  static double unscaledDeltaTime();
  static double fixedDeltaTime();
  // Game time in seconds since the App started.
  static double time();
  // Real time in seconds since the App started.
  static double realtime();
  // The device clock ("local now").
  static DateTime localNow();
  // Frames begun so far: during a frame, its number (1 for the first).
  static std::uint64_t frameCount();
};

}  // namespace engine
