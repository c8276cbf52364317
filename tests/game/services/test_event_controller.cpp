/*
 * Runs an EventController inside an engine App and checks what it sends by reading back
 * analytics.jsonl from the test's temporary data directory. SetUp gives each test a new app with
 * one controller, and the tests then call the controller and compare the events in the file with
 * the expected ones. Because the file belongs to the directory and not to the app, events written
 * by one app are still there after the next has started.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "game/services/event_controller.h"
#include "sdk/analytics/analytics_service.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

using sdk::AnalyticsEvent;
using Params = EventController::Params;

// The directory is declared before the app, so it is destroyed after it and the app never outlives
// its data folder. The controller pointer does not own anything: the component belongs to the app
// and the pointer dangles once the app is reset.
class EventControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir.path();
    app = std::make_unique<engine::App>(options);
    controller = &app->createObject("EventController").addComponent<EventController>();
  }

  // Reads the whole file again on each call. The tests step no frame and flush nothing first, so
  // an event has to be in the file by the time the controller's method returns.
  std::vector<AnalyticsEvent> events() const { return sdk::AnalyticsService::readFile(dir.path() / "analytics.jsonl"); }

  test_support::TempDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::App> app;
  EventController* controller = nullptr;
};

// One row of the table: an operation, the one event it must produce, and the label printed when
// they differ.
struct EventCase {
  const char* label;
  std::function<void(EventController&)> call;
  AnalyticsEvent expected;
};

// All rows run on the same controller, so the event at index i in the file belongs to row i, and
// each operation must send exactly one event.
TEST_F(EventControllerTest, EachOperationSendsItsEventWithParamsInOrder) {
  const std::vector<EventCase> cases = {
      {"loginFail", [](auto& c) { c.loginFail("queryuser"); }, {"login_fail", {{"type", std::string("queryuser")}}}},
      {"story level", [](auto& c) { c.levelStart(101); }, {"level_start", {{"name", std::string("")}}}},
      {"dunk", [](auto& c) { c.levelStart(9905); }, {"level_start", {{"name", std::string("dunk")}}}},
      {"levelEnd", [](auto& c) { c.levelEnd(9906); }, {"level_end", {{"name", std::string("3ptr")}}}},
      {"levelRevive",
       [](auto& c) { c.levelRevive(9901, 2); },
       {"level_revive", {{"name", std::string("arcade")}, {"cnt", 2}}}},
      {"adInterLevelEnd",
       [](auto& c) { c.adInterLevelEnd(203, -1); },
       {"ad_inter_level_end", {{"name", std::string("")}, {"res", -1}}}},
      {"open levels", [](auto& c) { c.openUI("levels"); }, {"open_ui_levels", {}}},
      {"open shop with params",
       [](auto& c) {
         // A panel with an event of its own gets just the caller's parameters, because the event
         // name already says which panel it was.
         c.openUI("shop", Params{{"id", 3}});
       },
       {"open_ui_shop", {{"id", 3}}}},
      {"open settings", [](auto& c) { c.openUI("settings"); }, {"open_ui", {{"ui", std::string("settings")}}}},
      {"open hero replaces ui",
       [](auto& c) {
         // The caller's ui value "x" gives way to the panel name "hero", which stays first, with
         // id 4 after it.
         c.openUI("hero", Params{{"ui", std::string("x")}, {"id", 4}});
       },
       {"open_ui", {{"ui", std::string("hero")}, {"id", 4}}}},
      {"openGetBoosterPanel", [](auto& c) { c.openGetBoosterPanel(2); }, {"open_get_booster", {{"id", 2}}}},
      {"adFailToLoad",
       [](auto& c) { c.adFailToLoad("reward_shop", 3); },
       {"ad_fail_load", {{"name", std::string("reward_shop")}, {"cnt", 3}}}},
      {"rewardAdTouch",
       [](auto& c) { c.rewardAdTouch("revive"); },
       {"reward_ad_touch", {{"name", std::string("revive")}}}},
      {"rewardAdCantWatch",
       [](auto& c) { c.rewardAdCantWatch("revive"); },
       {"reward_ad_cant_watch", {{"name", std::string("revive")}}}},
      {"rewardAdComplete",
       [](auto& c) { c.rewardAdComplete("revive"); },
       {"reward_ad_complete", {{"name", std::string("revive")}}}},
      {"bannerAd", [](auto& c) { c.bannerAd("show"); }, {"banner_ad", {{"name", std::string("show")}}}},
      {"updateRemind",
       [](auto& c) { c.updateRemind("later", "1.2.9"); },
       {"update", {{"name", std::string("later")}, {"version", std::string("1.2.9")}}}},
      {"LogScreen", [](auto& c) { c.LogScreen("main"); }, {"log_screen", {{"screen", std::string("main")}}}},
      {"ReturnViaNoti",
       [](auto& c) { c.ReturnViaNoti("Ready for battle"); },
       {"return_via_noti", {{"title", std::string("Ready for battle")}}}},
  };
  for (const auto& c : cases) c.call(*controller);
  std::vector<AnalyticsEvent> sent = events();
  // Has to be fatal: the loop below indexes both vectors with the same i.
  ASSERT_EQ(sent.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(sent[i], cases[i].expected) << cases[i].label;
  EXPECT_TRUE(log.contains("EventController.adFailToLoad reward_shop 3"));
  EXPECT_TRUE(log.contains("EventController.bannerAd show"));
}

// The table above covers 9901, 9905 and 9906, and these three complete the range. 9900 and 9907
// pin its two ends, and -9905 shows that the sign is not dropped.
TEST_F(EventControllerTest, ModeNamesCoverTheSixModeCodesOnly) {
  EXPECT_EQ(EventController::levelCodeToName(9902), "time");
  EXPECT_EQ(EventController::levelCodeToName(9903), "distance");
  EXPECT_EQ(EventController::levelCodeToName(9904), "peri");
  for (int code : {0, 101, 9900, 9907, -9905}) EXPECT_EQ(EventController::levelCodeToName(code), "") << code;
}

// Two threads send 50 events each through one controller. Their order in the file varies from run
// to run, so only the total and the share of one kind are checked.
TEST_F(EventControllerTest, AcceptsReportsFromTheAdNetworksThread) {
  std::thread adThread([this] {
    for (int i = 0; i < 50; ++i) controller->adFailToLoad("banner", i);
  });
  for (int i = 0; i < 50; ++i) controller->levelStart(101);
  // Joined before reading, so that the file is complete and the thread no longer uses the fixture.
  adThread.join();
  std::size_t fails = 0;
  for (const auto& event : events()) fails += event.name == "ad_fail_load";
  EXPECT_EQ(events().size(), 100u);
  EXPECT_EQ(fails, 50u);
}

TEST_F(EventControllerTest, ASecondControllerDiscardsItselfAndEventsOutliveTheRun) {
  // The frame that follows gives the newcomer the chance to find the existing instance and discard
  // itself.
  app->createObject("Later").addComponent<EventController>();
  app->runFrames(1);
  EXPECT_EQ(EventController::instance, controller);
  controller->loginFail("login");
  // Without this reset the assignment below would build the new app while the old one was still
  // alive.
  app.reset();
  engine::AppOptions options;
  options.dataDir = dir.path();
  app = std::make_unique<engine::App>(options);
  app->createObject("EventController").addComponent<EventController>().loginFail("queryuser");
  // One event from each run: the second app appended to the file instead of starting it anew.
  ASSERT_EQ(events().size(), 2u);
  EXPECT_EQ(events()[1].params[0].second, sdk::AnalyticsValue(std::string("queryuser")));
}

}  // namespace
}  // namespace velkan
