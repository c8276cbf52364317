#pragma once
// Clocks: the App's three clocks as 64-bit microsecond counts. Game time is
// scaled by the time scale, real time is not, and the device clock ("local
// now") is a wall-clock date-time: headless it is the wall time at launch plus
// the real time elapsed, in a window the system clock. Tests set them.

#include <cstdint>

namespace engine {

class DateTime;

class Clocks {
 public:
  // `followSystemClock`: the device clock reads the system clock (window);
  // otherwise it is the launch time plus real time elapsed (headless).
  explicit Clocks(bool followSystemClock = false);

  std::int64_t gameMicros() const { return gameMicros_; }
  std::int64_t realMicros() const { return realMicros_; }
  // Device clock as microseconds since the Unix epoch (local wall value).
  std::int64_t deviceMicros() const;
  DateTime deviceNow() const;

  // Advances real time by `realMicros` and game time by the scaled amount.
  void advance(std::int64_t realMicros, std::int64_t gameMicros);

  // Test hooks: put a clock at a given value.
  void setGameMicros(std::int64_t micros) { gameMicros_ = micros; }
  void setRealMicros(std::int64_t micros);
  // Sets "local now"; from then on the device clock runs on with real time,
  // also in a window.
  void setDeviceMicros(std::int64_t micros);
  void setDeviceNow(const DateTime& now);

  // Wall time of the system clock as local microseconds since the epoch.
  static std::int64_t systemLocalMicros();

 private:
  bool followSystem_;
  std::int64_t gameMicros_ = 0;
  std::int64_t realMicros_ = 0;
  // Device clock = deviceBase_ + (realMicros_ - realAtBase_).
  std::int64_t deviceBase_ = 0;
  std::int64_t realAtBase_ = 0;
};

}  // namespace engine
