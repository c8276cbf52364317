// TimeManager: the long-lived controller that keeps a clock following the
// game server's. It asks "/time" when created, again 30 s of game time after
// every reply and 15 s after a network error, and between replies advances
// the last server time by each frame's game time in whole milliseconds (so
// it stands still while the game is paused). The stores read it through the
// ServerClock interface; until the first good reply it reads
// 1970-01-01 00:00:00. The clock never goes backwards: a reply earlier than
// the tracked time is not taken.
#pragma once

#include "engine/component.h"
#include "engine/date_time.h"
#include "game/data/server_clock.h"

namespace velkan {

class TimeManager : public engine::Component, public ServerClock {
 public:
  static inline TimeManager* instance = nullptr;

  static constexpr double kRepeatSeconds = 30.0;
  static constexpr double kRetrySeconds = 15.0;

  bool isDateTimeInited() const { return dateTimeInited; }
  // The tracked server time, or 1970-01-01 00:00:00 before the first reply.
  engine::DateTime getDateTime() const { return dateTimeInited ? dateTime : engine::DateTime(); }
  engine::DateTime serverNow() const override { return getDateTime(); }
  bool serverTimeKnown() const override { return isDateTimeInited(); }

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  engine::Task getTime();
  engine::Task getTimeAfter(double seconds);
  void applyReply(const std::string& text);

  bool dateTimeInited = false;
  engine::DateTime dateTime;
};

}  // namespace velkan
