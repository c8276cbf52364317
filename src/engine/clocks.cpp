/*
 * Keeps game and real time as running counts, and takes device time from the system clock or from
 * a base plus the real time passed since that base was set.
 */
#include "engine/clocks.h"

#include "engine/date_time.h"

namespace engine {

Clocks::Clocks(bool followSystemClock) : followSystem_(followSystemClock), deviceBase_(systemLocalMicros()) {}

std::int64_t Clocks::deviceMicros() const {
  if (followSystem_) return systemLocalMicros();
  return deviceBase_ + (realMicros_ - realAtBase_);
}

DateTime Clocks::deviceNow() const { return DateTime::fromMicros(deviceMicros()); }

void Clocks::advance(std::int64_t realMicros, std::int64_t gameMicros) {
  realMicros_ += realMicros;
  gameMicros_ += gameMicros;
}

// A device clock that does not follow the system jumps by the same amount, since realAtBase_ stays
// put.
void Clocks::setRealMicros(std::int64_t micros) { realMicros_ = micros; }

void Clocks::setDeviceMicros(std::int64_t micros) {
  followSystem_ = false;
  deviceBase_ = micros;
  // With realMicros_ at 5000, setting 100 reads 100 now and 1100 after real time advances by 1000.
  realAtBase_ = realMicros_;
}

void Clocks::setDeviceNow(const DateTime& now) { setDeviceMicros(now.micros()); }

std::int64_t Clocks::systemLocalMicros() { return DateTime::nowLocal().micros(); }

}  // namespace engine
