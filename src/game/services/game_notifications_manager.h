// GameNotificationsManager: the long-lived controller between the game and
// the device's local notifications. At its first frame it registers the
// game's channel and, when a tap on one of its notifications opened the
// game, reports that to analytics. It can schedule a series of six daily
// reminders, at most once every six days of server time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/date_time.h"
#include "sdk/notifications/local_notifications.h"

namespace velkan {

class GameNotificationsManager : public engine::Component {
 public:
  static inline GameNotificationsManager* instance = nullptr;

  static constexpr std::int32_t LUCKY_NOTI_DAYS = 6;
  static constexpr const char* CHANNEL_ID = "channel_id";
  static constexpr const char* CHANNEL_NAME = "Default Channel";
  static constexpr int CHANNEL_IMPORTANCE = 3;
  static constexpr const char* CHANNEL_DESCRIPTION = "Generic notifications";
  // The launcher's setting naming the notification that opened the game.
  static constexpr const char* SETTING_OPENED_FROM = "opened_from_notification";
  static constexpr const char* DEFAULT_NOTI_TIME = "2000-01-01";

  static const std::array<std::string, 3> LuckyTitles;
  static const std::array<std::string, 3> LuckyTexts;

  // Schedules a notification at `time` (device clock) on "channel_id".
  void ScheduleNotification(const std::string& title, const std::string& text, engine::DateTime time);
  // Schedules the series of reminders when the server clock is synchronised
  // and the last series is at least six days old; true when it did.
  bool TrySendLuckyNotification();

  sdk::LocalNotifications* notifications() const { return _notifications.get(); }

 protected:
  void awake() override;
  void start() override;

 private:
  std::unique_ptr<sdk::LocalNotifications> _notifications;
};

}  // namespace velkan
