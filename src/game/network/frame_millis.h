// The frame's game-time duration in whole milliseconds (the duration x 1000,
// truncated toward zero), as the server controllers count their countdowns
// and clocks: a 16.9 ms frame counts as 16, a paused frame as 0.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/time.h"

namespace velkan {

inline std::int32_t frameMillis() {
  // Game time is kept in whole microseconds; the nudge keeps a frame of
  // exactly 16 ms from reading as 15.999... after the conversion to seconds.
  return static_cast<std::int32_t>(std::floor(engine::Time::deltaTime() * 1000.0 + 1e-6));
}

}  // namespace velkan
