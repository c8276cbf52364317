/*
 * Sets up the device's local notifications and plans a repeating series of reminders. `awake`
 * creates the notification service, and `start` registers the channel and reports a launch from a
 * notification. The reminder series is limited by a server-time stamp kept in the preferences,
 * while the notifications themselves are timed on the device clock, so the code converts between
 * the two.
 */
#include "game/services/game_notifications_manager.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/singletons.h"
#include "engine/time.h"
#include "game/config/velkan_game_config.h"
#include "game/data/server_clock.h"
#include "game/services/event_controller.h"

namespace velkan {

// Titles and texts are paired by index, and the index is bounded by the number of titles only, so
// both arrays must keep the same length.
const std::array<std::string, 3> GameNotificationsManager::LuckyTitles{"Fighting Time", "Time for another KO!",
                                                                       "Ready for battle"};
const std::array<std::string, 3> GameNotificationsManager::LuckyTexts{"Continue you glory on battle ground",
                                                                      "They said you can't win", "Put opponents down!"};

void GameNotificationsManager::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
  _notifications = std::make_unique<sdk::LocalNotifications>(app().dataDir());
  // Must be passed on here, because `start` asks for the opening notification.
  if (app().settings().has(SETTING_OPENED_FROM))
    _notifications->setOpenedFrom(app().settings().getString(SETTING_OPENED_FROM));
}

void GameNotificationsManager::start() {
  if (!_notifications) return;
  _notifications->registerChannel({CHANNEL_ID, CHANNEL_NAME, CHANNEL_IMPORTANCE, CHANNEL_DESCRIPTION});
  if (auto intent = _notifications->getLastIntentNotification()) {
    if (EventController::instance) EventController::instance->ReturnViaNoti(intent->notification.title);
  }
}

void GameNotificationsManager::ScheduleNotification(const std::string& title, const std::string& text,
                                                    engine::DateTime time) {
  engine::Log::info("ScheduleNotification " + title + " " + time.format());
  if (_notifications) _notifications->sendNotification({title, text, time}, CHANNEL_ID);
}

bool GameNotificationsManager::TrySendLuckyNotification() {
  engine::Log::info("TrySendLuckyNotification");
  const ServerClock* clock = ServerClock::current();
  // An unknown server time ends the attempt before the stamp is touched, so a later call can still
  // schedule.
  if (clock == nullptr || !clock->serverTimeKnown()) return false;

  engine::Prefs& prefs = app().prefs();
  std::string stored = prefs.getString(VelkanGameConfig::PREF_NOTI_TIME, DEFAULT_NOTI_TIME);
  // A missing or unreadable stamp counts as 2000-01-01, which lets a series start instead of
  // blocking it.
  engine::DateTime last = engine::DateTime::parseLenient(stored).value_or(*engine::DateTime::fromFields(2000, 1, 1));
  engine::DateTime serverNow = clock->serverNow();
  // The time of day counts: a stamp of 1 March 10:00 blocks until 7 March 10:00, and that exact
  // moment passes.
  if (serverNow < last.addDays(LUCKY_NOTI_DAYS)) return false;

  prefs.setString(VelkanGameConfig::PREF_NOTI_TIME, serverNow.format());
  // The device-clock instant of the server's midnight.
  engine::DateTime base = serverNow.startOfDay().addMicros(engine::Time::localNow().microsSince(serverNow));
  // With the server at 10:00 and the device at 13:00, `base` is 03:00 device time, and the
  // reminders fall at 03:00 on the following six days. Starting at 1 skips today.
  for (int i = 1; i <= LUCKY_NOTI_DAYS; ++i) {
    // Gives 0, 1, 2, 0, 1, 2 over the six days.
    std::size_t k = static_cast<std::size_t>(i - 1) % LuckyTitles.size();
    ScheduleNotification(LuckyTitles[k], LuckyTexts[k], base.addDays(i));
  }
  return true;
}

}  // namespace velkan
