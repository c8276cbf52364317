/*
 * Checks the clock that takes its time from the server's /time reply, runs on with the game's
 * frames and asks again at intervals. The scripted server supplies the time text while the tests
 * step the frames, so the waits pass in game time and stop when the game is paused. The first
 * manager added is also the one that ServerClock reads, so both must show the same time.
 */
#include "engine/time.h"
#include "game/data/data_player.h"
#include "game/network/time_manager.h"
#include "network_fixture.h"

namespace velkan::testing {
namespace {

using test_support::ScriptedReply;

class TimeManagerTest : public NetworkFixture {};

TEST_F(TimeManagerTest, ReadsThePlaceholderUntilTheFirstGoodReply) {
  server.setReply("/time", {.body = R"({"ret":0})"});
  TimeManager& manager = add<TimeManager>("TimeManager");
  // The manager is the current clock as soon as it is added, before a reply has come.
  EXPECT_EQ(ServerClock::current(), &manager);
  runUntil([&] { return log.contains("getTime Received: {\"ret\":0}"); });
  EXPECT_FALSE(manager.isDateTimeInited());
  EXPECT_EQ(manager.getDateTime().format(), "1970-01-01 00:00:00");
  EXPECT_EQ(ServerClock::now().format(), "1970-01-01 00:00:00");
}

TEST_F(TimeManagerTest, TakesOverTheServerTimeAndRunsOn16MsPer16_9MsFrame) {
  DataPlayer::getInstance().setUid(77);
  server.setReply("/time", {.body = "{\"time\":\"2019-05-01 08:00:00\"}\n"});
  app->setHeadlessFrameSeconds(0.0169);
  TimeManager& manager = add<TimeManager>("TimeManager");
  runUntil([&] { return manager.isDateTimeInited(); });
  EXPECT_EQ(manager.getDateTime(), at("2019-05-01 08:00:00"));
  app->runFrames(60);
  // 60 frames of 16.9 ms add 60 x 16 = 960 ms and not 1014: each frame counts with its whole
  // milliseconds only.
  EXPECT_EQ(manager.getDateTime(), at("2019-05-01 08:00:00").addMicros(960'000));
  EXPECT_EQ(ServerClock::now(), manager.getDateTime());

  ASSERT_EQ(server.requests("/time").size(), 1u);
  EXPECT_EQ(server.requests("/time")[0].query, "uid=77");
  // The reply is logged as it came, then the time text alone.
  EXPECT_TRUE(log.contains("getTime Received: {\"time\":\"2019-05-01 08:00:00\"}\n"));
  EXPECT_TRUE(log.contains("getTime Received: 2019-05-01 08:00:00"));
}

TEST_F(TimeManagerTest, ATimeNotInTheExactPatternChangesNothing) {
  // The leading space shows that the text is not trimmed before it is matched, and 20190501 that a
  // number is not taken for a date.
  for (const char* body : {R"({"time":"2019-05-01T08:00:00"})", R"({"time":"01/05/2019 08:00:00"})",
                           R"({"time":" 2019-05-01 08:00:00"})", R"({"time":null})", R"({"time":20190501})", "OK"}) {
    SCOPED_TRACE(body);
    // Each body gets a fresh game; next to the manager of the round before, a new one would
    // discard itself.
    open();
    server.setReply("/time", {.body = body});
    TimeManager& manager = add<TimeManager>("TimeManager");
    runUntil([&] { return log.contains(std::string("getTime Received: ") + body); });
    app->runFrames(2);
    EXPECT_FALSE(manager.isDateTimeInited());
    EXPECT_EQ(manager.getDateTime().format(), "1970-01-01 00:00:00");
    log.clear();
  }
}

TEST_F(TimeManagerTest, AsksAgain30SecondsAfterAReplyAnd15AfterANetworkError) {
  // A 500 reply is a reply like any other.
  server.setReply("/time", {.status = 500, .body = R"({"time":"2019-05-01 08:00:00"})"});
  app->setHeadlessFrameSeconds(0.02);
  add<TimeManager>("TimeManager");
  // 3100 frames of 0.02 s are 62 s, room for two replies 30 s apart. The brace in the prefix
  // leaves out the second line logged per reply, which holds the time text alone.
  std::vector<double> replies = timesOfLines("getTime Received: {", 3100);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_NEAR(replies[1] - replies[0], 30.0, 0.2);

  open("http://127.0.0.1:" + std::to_string(test_support::unusedLocalPort()));
  app->setHeadlessFrameSeconds(0.02);
  add<TimeManager>("TimeManager");
  // 1600 frames are 32 s, which hold errors at about 0, 15 and 30 s.
  std::vector<double> errors = timesOfLines("getTime Web Error: ", 1600);
  ASSERT_GE(errors.size(), 3u);
  EXPECT_NEAR(errors[1] - errors[0], 15.0, 0.2);
  EXPECT_NEAR(errors[2] - errors[1], 15.0, 0.2);
}

TEST_F(TimeManagerTest, AReplyBehindTheTrackedTimeNeverSendsTheStampsBack) {
  // The server answers the same time again 30 s later, as a wall clock does
  // to a headless run that outpaces it; a reply ahead is taken.
  server.setReply("/time", {.body = R"({"time":"2019-05-01 08:00:00"})"});
  app->setHeadlessFrameSeconds(0.02);
  TimeManager& manager = add<TimeManager>("TimeManager");
  runUntil([&] { return manager.isDateTimeInited(); });
  engine::DateTime last = manager.getDateTime();
  bool wentBack = false;
  for (int frame = 0; frame < 3200; ++frame) {  // two more replies
    app->runFrames(1);
    wentBack = wentBack || manager.getDateTime() < last;
    last = manager.getDateTime();
  }
  ASSERT_GE(server.requests("/time").size(), 3u);
  EXPECT_FALSE(wentBack);
  // The loop covers about 64 s. Had the repeated replies been taken, each would have put the clock
  // back to 08:00:00 and it could not have come a full minute ahead.
  EXPECT_GT(manager.getDateTime(), at("2019-05-01 08:01:00"));
  server.setReply("/time", {.body = R"({"time":"2030-01-01 00:00:00"})"});
  runUntil([&] { return manager.getDateTime() >= at("2030-01-01 00:00:00"); });
  EXPECT_LT(manager.getDateTime(), at("2030-01-01 00:00:31"));
}

TEST_F(TimeManagerTest, StandsStillAndAsksNothingWhilePaused) {
  server.setReply("/time", {.body = R"({"time":"2019-05-01 08:00:00"})"});
  TimeManager& manager = add<TimeManager>("TimeManager");
  runUntil([&] { return manager.isDateTimeInited(); });
  engine::Time::setTimeScale(0);
  // Longer than the 30 s between requests, so a wait counted in real time would have sent a second
  // one.
  app->runFrames(3000);  // 50 s of real time
  EXPECT_EQ(manager.getDateTime(), at("2019-05-01 08:00:00"));
  EXPECT_EQ(server.requests("/time").size(), 1u);
  engine::Time::setTimeScale(1);
  runUntil([&] { return server.requests("/time").size() == 2; }, 2000);
}

TEST_F(TimeManagerTest, ASecondManagerDiscardsItselfAndTheFirstSurvivesSceneLoads) {
  server.setReply("/time", {.body = R"({"time":"2019-05-01 08:00:00"})"});
  // The other scene brings a manager of its own, which starts while the first is still alive.
  app->registerScene("Other", [](engine::App& a) { a.createObject("Later").addComponent<TimeManager>(); });
  TimeManager& first = add<TimeManager>("TimeManager");
  runUntil([&] { return first.isDateTimeInited(); });
  app->loadScene("Other");
  app->runFrames(3);
  EXPECT_EQ(TimeManager::instance, &first);
  EXPECT_FALSE(first.isDestroyed());
  // The whole object of the second manager goes, not just its component.
  EXPECT_EQ(app->findByName("Later"), nullptr);
  EXPECT_EQ(server.requests("/time").size(), 1u);
}

}  // namespace
}  // namespace velkan::testing
