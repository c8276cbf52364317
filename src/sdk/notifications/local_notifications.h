// LocalNotifications: the stand-in for the operating system's local
// notifications. Channels and scheduled notifications are kept in
// notifications.json in the data directory, so, as on a phone, they outlive
// the run that made them. The notification that opened the application is
// handed in by the launcher (velkan --opened-from-notification TITLE).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/date_time.h"

namespace sdk {

struct NotificationChannel {
  std::string id;
  std::string name;
  int importance = 3;
  std::string description;
  bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
  std::string title;
  std::string text;
  engine::DateTime fireTime;  // device clock
  bool operator==(const Notification&) const = default;
};

struct ScheduledNotification {
  int id = 0;
  std::string channel;
  Notification notification;
  bool operator==(const ScheduledNotification&) const = default;
};

// What the OS hands over when a tap on a notification opened the app.
struct NotificationIntent {
  int id = 0;
  std::string channel;
  Notification notification;
};

class LocalNotifications {
 public:
  static constexpr const char* kFileName = "notifications.json";

  // Reads `<dataDir>/notifications.json`; a missing file is an empty store,
  // an unreadable one is moved aside with a warning.
  explicit LocalNotifications(std::filesystem::path dataDir);

  // Adds or replaces (same id) a channel.
  void registerChannel(const NotificationChannel& channel);
  // Schedules `notification` on `channelId`; returns its id (1, 2, ...).
  // An unknown channel is logged as a warning and nothing is scheduled (-1).
  int sendNotification(const Notification& notification, std::string_view channelId);

  // The launcher's report that a tap on the notification titled `title`
  // opened the app. The matching scheduled notification (earliest fire time)
  // is the one delivered; with none, the intent carries the title alone.
  void setOpenedFrom(std::string_view title);
  std::optional<NotificationIntent> getLastIntentNotification() const { return intent_; }

  const std::vector<NotificationChannel>& channels() const { return channels_; }
  const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
  const std::filesystem::path& filePath() const { return path_; }

 private:
  void load();
  void save() const;

  std::filesystem::path path_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  int nextId_ = 1;
  std::optional<NotificationIntent> intent_;
};

}  // namespace sdk
