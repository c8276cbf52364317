// ServerClock: the game server's clock as the stores read it (attempt rows and ledger rows
// record it beside the device clock). The server-time controller implements it and installs
// itself with setCurrent; until one is installed the stores read 1970-01-01 00:00:00.
#pragma once

#include "engine/date_time.h"

namespace velkan {

class ServerClock {
 public:
  virtual ~ServerClock() = default;
  virtual engine::DateTime serverNow() const = 0;
  // Whether serverNow follows the server yet (a clock that syncs first says
  // no until it has); one that is set by hand always knows.
  virtual bool serverTimeKnown() const { return true; }

  // Installs the clock the stores read; nullptr goes back to the placeholder. An implementer
  // that goes away clears it (only when it is still the current one).
  static void setCurrent(const ServerClock* clock) { current_ = clock; }
  static const ServerClock* current() { return current_; }
  // The installed clock's now, or 1970-01-01 00:00:00.
  static engine::DateTime now() { return current_ ? current_->serverNow() : engine::DateTime(); }

 private:
  static inline const ServerClock* current_ = nullptr;
};

}  // namespace velkan
