/*
 * Checks how GameNotificationsManager registers its channel, reports a start from a reminder and
 * schedules a series of six. Each test runs an app over a temporary data directory and reads the
 * outcome from the files there, not from the manager. Scheduling depends on a server clock, which
 * the tests sync from a local HTTP server, and on the noti_time preference, which holds the server
 * time of the last series.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "engine/prefs.h"
#include "game/network/time_manager.h"
#include "game/services/event_controller.h"
#include "game/services/game_notifications_manager.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/notifications/local_notifications.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace velkan {
namespace {

// Dereferences the parse result without a check, so the text must be a readable date.
engine::DateTime at(const char* text) { return *engine::DateTime::parse(text); }

// The directory and the server are declared before the app and therefore outlive it when the
// fixture is destroyed.
class NotificationsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { open(); }

  // Replaces the running app with a new one over the same directory, so preferences, schedules and
  // events carry over. A non-empty title makes the new app behave as if it had been started from
  // that notification.
  void open(const std::string& openedFrom = "") {
    // The old app goes first, because the assignment below would otherwise build the new one
    // beside it.
    app.reset();
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.settings.set("server", server.baseUrl());
    if (!openedFrom.empty()) options.settings.set("opened_from_notification", openedFrom);
    // Whole milliseconds per frame: the device and server clocks keep their distance.
    options.headlessFrameSeconds = 0.016;
    app = std::make_unique<engine::App>(options);
    app->createObject("EventController").addComponent<EventController>();
    manager = &app->createObject("GameNotificationsManager").addComponent<GameNotificationsManager>();
  }

  // Starts the server clock at `serverNow` with the device clock `aheadHours` ahead of it.
  void syncServerClock(const char* serverNow, int aheadHours) {
    server.setReply("/time", {.body = std::string("{\"time\":\"") + serverNow + "\"}"});
    TimeManager& time = app->createObject("TimeManager").addComponent<TimeManager>();
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(app->runUntil([&] { return time.isDateTimeInited(); }, 500));
    // Based on the server clock as it reads now, since it has moved on during the frames spent
    // waiting. Two hours are 7,200,000,000 microseconds, too many for 32 bits, hence the 64-bit
    // factor.
    app->clocks().setDeviceNow(time.getDateTime().addMicros(std::int64_t{aheadHours} * 3'600'000'000));
  }

  std::vector<sdk::ScheduledNotification> scheduled() const { return sdk::LocalNotifications(dir.path()).scheduled(); }
  std::vector<sdk::AnalyticsEvent> events() const {
    return sdk::AnalyticsService::readFile(dir.path() / "analytics.jsonl");
  }

  test_support::TempDir dir;
  test_support::TestHttpServer server;
  engine::LogCapture log;
  std::unique_ptr<engine::App> app;
  GameNotificationsManager* manager = nullptr;
};

// The channel must be missing before the step, which shows that adding the component is not enough
// to register it.
TEST_F(NotificationsManagerTest, RegistersTheChannelAtTheFirstFrame) {
  EXPECT_TRUE(sdk::LocalNotifications(dir.path()).channels().empty());
  app->stepFrame();
  auto channels = sdk::LocalNotifications(dir.path()).channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0], (sdk::NotificationChannel{"channel_id", "Default Channel", 3, "Generic notifications"}));
  // Opened normally: nothing reported.
  EXPECT_TRUE(events().empty());
}

TEST_F(NotificationsManagerTest, OpeningFromAReminderReportsItsTitle) {
  // The app from SetUp is replaced before it has run a frame, so the one event comes from this
  // start.
  open("Ready for battle");
  app->stepFrame();
  auto sent = events();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (sdk::AnalyticsEvent{"return_via_noti", {{"title", std::string("Ready for battle")}}}));
}

// The server shows 15:00 and the device 17:00. The next server midnight, 2019-05-11 00:00, is
// therefore 02:00 on the device, and the other five reminders follow a day apart.
TEST_F(NotificationsManagerTest, SchedulesSixRemindersAtTheServersMidnightInDeviceTime) {
  app->stepFrame();
  syncServerClock("2019-05-10 15:00:00", 2);
  EXPECT_TRUE(manager->TrySendLuckyNotification());
  auto reminders = scheduled();
  ASSERT_EQ(reminders.size(), 6u);
  const char* fire[] = {"2019-05-11 02:00:00", "2019-05-12 02:00:00", "2019-05-13 02:00:00",
                        "2019-05-14 02:00:00", "2019-05-15 02:00:00", "2019-05-16 02:00:00"};
  for (std::size_t i = 0; i < 6; ++i) {
    // Three texts serve six days: reminders 0 and 3 share the first, 2 and 5 the last.
    std::size_t k = i % 3;
    EXPECT_EQ(reminders[i].notification, (sdk::Notification{GameNotificationsManager::LuckyTitles[k],
                                                            GameNotificationsManager::LuckyTexts[k], at(fire[i])}));
    EXPECT_EQ(reminders[i].channel, "channel_id");
  }
  EXPECT_TRUE(log.contains("TrySendLuckyNotification"));
  EXPECT_TRUE(log.contains("ScheduleNotification Fighting Time 2019-05-11 02:00:00"));
  EXPECT_TRUE(log.contains("ScheduleNotification Ready for battle 2019-05-16 02:00:00"));
  // The server's time is stored, not the device's 17:00:00.
  EXPECT_EQ(app->prefs().getString("noti_time"), "2019-05-10 15:00:00");

  // The same day again: no second series.
  EXPECT_FALSE(manager->TrySendLuckyNotification());
  EXPECT_EQ(scheduled().size(), 6u);
}

TEST_F(NotificationsManagerTest, NothingIsScheduledWithoutAServerClock) {
  app->stepFrame();
  EXPECT_FALSE(manager->TrySendLuckyNotification());
  EXPECT_TRUE(scheduled().empty());
  // A refused attempt must not store a time, or it would hold back the first real series.
  EXPECT_FALSE(app->prefs().hasKey("noti_time"));
}

TEST_F(NotificationsManagerTest, ASeriesComesAtMostOnceInSixDaysOfServerTime) {
  struct Case {
    const char* stored;  // nullptr: no stored time
    bool scheduled;
  };
  // Each row is measured against 2019-05-10 15:00:00, and a new series needs a gap of at least six
  // days. The date without a time lies only 1 day 15 hours back.
  const Case cases[] = {
      {"2019-05-04 15:00:01", false},  // 5 days 23:59:59 ago
      {"2019-05-04 15:00:00", true},   // exactly 6 days ago
      {"2019-05-09", false},           // a date alone reads as its midnight
      {"yesterday", true},             // unreadable: as if 2000-01-01
      {nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    // The rows share one directory, so the previous row's reminders are deleted to keep the count
    // to this row. A file that does not exist yet is no error here.
    std::filesystem::remove(dir.path() / "notifications.json");
    open();
    if (c.stored)
      app->prefs().setString("noti_time", c.stored);
    else
      app->prefs().deleteKey("noti_time");
    app->stepFrame();
    syncServerClock("2019-05-10 15:00:00", 0);
    EXPECT_EQ(manager->TrySendLuckyNotification(), c.scheduled);
    EXPECT_EQ(scheduled().size(), c.scheduled ? 6u : 0u);
  }
}

TEST_F(NotificationsManagerTest, ASecondManagerDiscardsItself) {
  app->createObject("Later").addComponent<GameNotificationsManager>();
  app->runFrames(2);
  EXPECT_EQ(GameNotificationsManager::instance, manager);
  // The newcomer's whole object is gone, not just its component.
  EXPECT_EQ(app->findByName("Later"), nullptr);
}

}  // namespace
}  // namespace velkan
