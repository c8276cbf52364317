/*
 * Tests the store of notification channels and scheduled notifications, which lives in a file
 * inside the given directory. A second LocalNotifications on the same directory therefore plays
 * the part of the next run. A channel has to be registered before anything is sent to it, and
 * setOpenedFrom has to name a title before there is an opening notification to ask for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log_capture.h"
#include "sdk/notifications/local_notifications.h"
#include "tests/support/temp_dir.h"

namespace sdk {
namespace {

using test_support::TempDir;

// The parse result is dereferenced unchecked, so the text must be a valid date and time.
engine::DateTime at(const char* text) { return *engine::DateTime::parse(text); }

const NotificationChannel kChannel{"channel_id", "Default Channel", 3, "Generic notifications"};

TEST(LocalNotificationsTest, ChannelsAndScheduledNotificationsOutliveTheRun) {
  TempDir dir;
  {
    LocalNotifications os(dir.path());
    os.registerChannel(kChannel);
    os.registerChannel(kChannel);  // registered again at every start: still one
    EXPECT_EQ(os.sendNotification({"Fighting Time", "Continue", at("2019-05-11 02:00:00")}, "channel_id"), 1);
    EXPECT_EQ(os.sendNotification({"Ready for battle", "Put", at("2019-05-12 02:00:00")}, "channel_id"), 2);
  }
  LocalNotifications later(dir.path());
  ASSERT_EQ(later.channels().size(), 1u);
  EXPECT_EQ(later.channels()[0], kChannel);
  ASSERT_EQ(later.scheduled().size(), 2u);
  EXPECT_EQ(later.scheduled()[1],
            (ScheduledNotification{2, "channel_id", {"Ready for battle", "Put", at("2019-05-12 02:00:00")}}));
  // Ids go on from where the last run stopped.
  EXPECT_EQ(later.sendNotification({"t", "x", at("2019-05-13 02:00:00")}, "channel_id"), 3);
}

// A refused notification returns -1, which cannot be mistaken for an id, since those count up from
// 1.
TEST(LocalNotificationsTest, AnUnknownChannelSchedulesNothing) {
  TempDir dir;
  engine::LogCapture log;
  LocalNotifications os(dir.path());
  EXPECT_EQ(os.sendNotification({"t", "x", at("2019-05-13 02:00:00")}, "missing"), -1);
  EXPECT_TRUE(os.scheduled().empty());
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "LocalNotifications: unknown channel missing; not scheduled"));
}

// The choice goes by fire time and not by sending order: "early" is sent second and gets id 2, but
// it is due on the 13th, before "late" on the 16th.
TEST(LocalNotificationsTest, TheOpeningNotificationIsTheEarliestWithItsTitle) {
  TempDir dir;
  LocalNotifications os(dir.path());
  EXPECT_FALSE(os.getLastIntentNotification().has_value());
  os.registerChannel(kChannel);
  os.sendNotification({"Ready for battle", "late", at("2019-05-16 02:00:00")}, "channel_id");
  os.sendNotification({"Ready for battle", "early", at("2019-05-13 02:00:00")}, "channel_id");
  os.setOpenedFrom("Ready for battle");
  auto intent = os.getLastIntentNotification();
  ASSERT_TRUE(intent.has_value());
  EXPECT_EQ(intent->id, 2);
  EXPECT_EQ(intent->channel, "channel_id");
  EXPECT_EQ(intent->notification.text, "early");
  // Delivered, so no longer pending, also for the next run.
  EXPECT_EQ(LocalNotifications(dir.path()).scheduled().size(), 1u);

  // A title that matches nothing scheduled still yields an opening notification, with id 0 in
  // place of a real one. Asking twice gives the same answer, so reading does not use it up.
  os.setOpenedFrom("Somebody else's");
  EXPECT_EQ(os.getLastIntentNotification()->notification.title, "Somebody else's");
  EXPECT_EQ(os.getLastIntentNotification()->id, 0);
}

TEST(LocalNotificationsTest, AnUnreadableFileStartsEmptyAndIsKeptAside) {
  TempDir dir;
  // Three ways to be unreadable: broken JSON, an entry that lacks its other fields, and valid JSON
  // whose top level is not an object.
  for (const char* content : {"{broken", "{\"scheduled\":[{\"id\":1}]}", "[1,2]"}) {
    std::ofstream(dir.path() / LocalNotifications::kFileName) << content;
    engine::LogCapture log;
    LocalNotifications os(dir.path());
    EXPECT_TRUE(os.scheduled().empty()) << content;
    EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, "LocalNotifications: ").size(), 1u) << content;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "notifications.json.corrupt")) << content;
    // Removed so that the next round's check can only be met by the file set aside in that round.
    std::filesystem::remove(dir.path() / "notifications.json.corrupt");
  }
}

}  // namespace
}  // namespace sdk
