/*
 * Drives the login, the user query and the snapshot upload through a scripted HTTP server and
 * checks what the client sends, stores, logs and reports. A test scripts its replies first, then
 * adds the controllers to the scene, because the login starts on its own once frames run. Frames
 * are stepped until a condition holds, and the results are read from the server's recorded
 * requests, the captured log, the player and ledger singletons and the analytics file. Retry waits
 * are measured in game time, so several tests enlarge the frame step to pass long waits in few
 * frames.
 */
#include <algorithm>

#include <httplib.h>

#include "engine/device.h"
#include "engine/time.h"
#include "game/data/data_booking.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/network/booking_controller.h"
#include "game/network/profile_controller.h"
#include "game/services/event_controller.h"
#include "network_fixture.h"
#include "sdk/analytics/analytics_service.h"

namespace velkan::testing {
namespace {

using test_support::ReplyMode;
using test_support::ScriptedReply;

class ProfileControllerTest : public NetworkFixture {
 protected:
  // The base set-up comes first because the replies need its server. Both replies are defaults
  // that let a test script only /login; a later setReply for the same path takes their place, and
  // a queued reply goes ahead of them once.
  void SetUp() override {
    NetworkFixture::SetUp();
    server.setReply("/queryuser", {.body = R"({"ret":0,"user":{"uid":1}})"});
    server.setReply("/snapshot", {.body = R"({"ret":0})"});
  }

  // Replies, stored ids and the device clock have to be in place before this call, as the login
  // goes out in the frames that follow it. The EventController is added first, so it is already
  // there when the profile starts.
  ProfileController& startProfile() {
    add<EventController>("EventController");
    return add<ProfileController>("ProfileController");
  }

  // Reads the events back from the file in the test's own directory, so a count covers everything
  // reported since the test began, in the order it was written.
  std::vector<sdk::AnalyticsEvent> loginFails() const {
    std::vector<sdk::AnalyticsEvent> fails;
    for (auto& event : sdk::AnalyticsService::readFile(dir.path() / "analytics.jsonl"))
      if (event.name == "login_fail") fails.push_back(event);
    return fails;
  }
};

// One scripted login reply with the state expected after it. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct LoginCase {
  const char* name;
  ScriptedReply reply;
  bool loggedIn;
  std::int64_t uid;
  std::int64_t did;
  const char* lver;
  bool forceUpdate;
  bool showRank;
  bool loginFailEvent;
};

// The fixture already brings in the gtest base class, so only the parameter interface is added
// here, not a second test base.
class LoginReplyTest : public ProfileControllerTest, public ::testing::WithParamInterface<LoginCase> {};

// Separates three outcomes: a login taken over, a refusal that is merely logged, and a reply
// without a usable result, which also reports login_fail.
TEST_P(LoginReplyTest, AppliesTheReplyByItsResult) {
  const LoginCase& c = GetParam();
  server.setReply("/login", c.reply);
  ProfileController& profile = startProfile();
  runUntil([&] { return log.startingWith(engine::LogLevel::Info, "ProfileController.Login Received: ").size() == 1; });
  app->runFrames(30);
  DataPlayer& player = DataPlayer::getInstance();
  EXPECT_EQ(profile.isLoggedIn(), c.loggedIn);
  EXPECT_EQ(player.Uid(), c.uid);
  EXPECT_EQ(player.DeviceId(), c.did);
  EXPECT_EQ(player.lastestVersion, c.lver);
  EXPECT_EQ(player.isForceUpdate, c.forceUpdate);
  EXPECT_EQ(player.isShowRank, c.showRank);
  auto fails = loginFails();
  // An assertion rather than an expectation, because fails[0] is read next and would be out of
  // range on an empty list.
  ASSERT_EQ(fails.size(), c.loginFailEvent ? 1u : 0u);
  if (c.loginFailEvent) {
    EXPECT_EQ(fails[0], (sdk::AnalyticsEvent{"login_fail", {{"type", std::string("login")}}}));
  }
  // A successful login is followed by the user query and the snapshot; any other reply by
  // nothing at all, not even a second login.
  runUntil([&] { return engine::Time::time() > 15.0; });
  // 15 s is past the 10 s wait of a login retry, so a client that wrongly retried after an answer
  // would show a second request here.
  EXPECT_EQ(server.requests("/login").size(), 1u);
  EXPECT_EQ(server.requests("/queryuser").size(), c.loggedIn ? 1u : 0u);
  EXPECT_EQ(server.requests("/snapshot").size(), c.loggedIn ? 1u : 0u);
}

// The body decides, not the HTTP status: Status500 still logs in as 9. Numbers may come as text,
// so "77" gives uid 77. The value false does not pass for 0: RetFalse counts as a missing result
// and reports login_fail, whereas ret 3 is a proper refusal and reports nothing. NoUid has ret 0
// but stays logged out, and its did of 2 is not stored either. For the flags, fu 0 reads as false
// and showrank 2 as true.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginReplyTest,
    ::testing::Values(
        LoginCase{"Accepted", {.body = R"({"ret":0,"uid":1234,"did":56})"}, true, 1234, 56, "", false, false, false},
        LoginCase{"Refused", {.body = R"({"ret":3})"}, false, 0, 0, "", false, false, false},
        LoginCase{"NoRet", {.body = R"({"uid":1234})"}, false, 0, 0, "", false, false, true},
        LoginCase{"RetFalse", {.body = R"({"ret":false,"uid":1234,"did":1})"}, false, 0, 0, "", false, false, true},
        LoginCase{"NotJson", {.body = "OK", .contentType = "text/plain"}, false, 0, 0, "", false, false, true},
        LoginCase{
            "Flags", {.body = R"({"ret":0,"uid":1,"did":1,"fu":0,"showrank":2})"}, true, 1, 1, "", false, true, false},
        LoginCase{"TextsAndVersion",
                  {.body = R"({"ret":"0","uid":"77","did":"5","lver":"1.2.9","fu":"1"})"},
                  true,
                  77,
                  5,
                  "1.2.9",
                  true,
                  false,
                  false},
        LoginCase{
            "Status500", {.status = 500, .body = R"({"ret":0,"uid":9,"did":2})"}, true, 9, 2, "", false, false, false},
        LoginCase{"NoUid", {.body = R"({"ret":0,"did":2})"}, false, 0, 0, "", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileControllerTest, TheLoginCarriesTheStoredIdentityAndTheDevice) {
  // Set before the controller exists, so that the first login already carries 31 instead of the 0
  // of a new player.
  DataPlayer::getInstance().setUid(31);
  server.setReply("/login", {.body = R"({"ret":0,"uid":31,"did":4})"});
  startProfile();
  runUntil([&] { return server.requests("/login").size() == 1; });
  engine::Device& device = app->device();
  test_support::RecordedRequest login = server.requests("/login")[0];
  EXPECT_EQ(login.param("uid"), "31");
  EXPECT_EQ(login.param("ver"), engine::Device::version());
  // This did is the device's own identifier, not the numeric id that the server hands out in its
  // reply under the same name.
  EXPECT_EQ(login.param("did"), device.deviceId());
  EXPECT_EQ(login.param("model"), device.model());
  EXPECT_EQ(login.param("width"), std::to_string(device.screenSize().width));
  EXPECT_EQ(login.param("height"), std::to_string(device.screenSize().height));
  std::vector<std::string> keys;
  for (const auto& [key, value] : login.params) keys.push_back(key);
  // Compares the whole list, so an added, missing or reordered parameter fails the test.
  EXPECT_EQ(keys, (std::vector<std::string>{"uid", "ver", "did", "model", "width", "height"}));
  EXPECT_TRUE(log.contains("ProfileController.Login : " + server.baseUrl() + "/login?" + login.query));
}

TEST_F(ProfileControllerTest, LedgerRowsWrittenBeforeTheLoginGetThePlayersIds) {
  server.setReply("/login", {.body = R"({"ret":0,"uid":1234,"did":56})"});
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(10, BookingEventType::LEVEL_TRY, ""));
  // The row exists but has no player yet, and the upload query holds such rows back; otherwise
  // they would go out without an owner.
  EXPECT_FALSE(DataBooking::getInstance().QueryOneForUpload().has_value());
  ProfileController& profile = startProfile();
  runUntil([&] { return profile.isLoggedIn(); });
  // The test steps no frame of its own after the login shows, so the row has to carry both ids by
  // the time isLoggedIn() turns true.
  std::optional<DataBookingItem> row = DataBooking::getInstance().QueryOneForUpload();
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->uid, 1234);
  EXPECT_EQ(row->deviceId, 56);
}

TEST_F(ProfileControllerTest, LoginRetriesWait10SecondsOfGameTimeAndStopWhilePaused) {
  // Nothing listens on this port, so each login ends in a connection error, which is the case that
  // is retried, unlike an answer that refuses.
  open("http://127.0.0.1:" + std::to_string(test_support::unusedLocalPort()));
  app->setHeadlessFrameSeconds(0.02);
  startProfile();
  // 1600 frames of 0.02 s make 32 s: errors fall near 0, 10, 20 and 30 s, hence the four expected.
  std::vector<double> errors = timesOfLines("ProfileController.Login Web Error: ", 1600);  // 32 s
  ASSERT_EQ(errors.size(), 4u);
  for (std::size_t i = 1; i < errors.size(); ++i) EXPECT_NEAR(errors[i] - errors[i - 1], 10.0, 0.2);

  engine::Time::setTimeScale(0);
  // The shorter prefix matches both the line for sending and the one for an error, so neither may
  // appear in 2000 frames with game time standing still.
  EXPECT_TRUE(timesOfLines("ProfileController.Login ", 2000).empty());
  engine::Time::setTimeScale(1);
  // 520 frames are 10.4 s, enough for the rest of the interrupted wait but too short for a second
  // full one, so exactly one error follows.
  EXPECT_EQ(timesOfLines("ProfileController.Login Web Error: ", 520).size(), 1u);
  // Failing to reach the server is not a failed login for analytics; that event is kept for
  // answers.
  EXPECT_TRUE(loginFails().empty());
}

TEST_F(ProfileControllerTest, AnUnknownUserIsOnlyReportedAndNeverAskedForAgain) {
  server.setReply("/login", {.body = R"({"ret":0,"uid":5,"did":6})"});
  // Replaces the default from SetUp. The 404 still carries a body, so it counts as an answer and
  // not as a connection error.
  server.setReply("/queryuser", {.status = 404, .body = R"({"ret":1,"user":null})"});
  ProfileController& profile = startProfile();
  runUntil([&] { return log.contains("ProfileController.QueryUser loginFail"); });
  app->runFrames(5);
  EXPECT_FALSE(profile.isUserInited());
  auto fails = loginFails();
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_EQ(fails[0], (sdk::AnalyticsEvent{"login_fail", {{"type", std::string("queryuser")}}}));
  EXPECT_EQ(server.requests("/queryuser")[0].query, "uid=5");
  // A reply is an answer: a minute of game time later there has been no second query.
  app->setHeadlessFrameSeconds(0.05);
  // At 0.05 s a frame, 60 s take about 1200 frames, within the limit of 2000. A 10 s retry would
  // have fired several times by then.
  runUntil([&] { return engine::Time::time() > 60.0; }, 2000);
  EXPECT_EQ(server.requests("/queryuser").size(), 1u);
  EXPECT_EQ(server.requests("/login").size(), 1u);
}

TEST_F(ProfileControllerTest, TheUserQueryGoesOutBeforeTheSnapshot) {
  server.setReply("/login", {.body = R"({"ret":0,"uid":5,"did":6})"});
  startProfile();
  runUntil([&] { return server.requests("/snapshot").size() == 1 && server.requests("/queryuser").size() == 1; });
  std::vector<std::string> order;
  for (const auto& request : server.requests()) order.push_back(request.path);
  // The query and the snapshot leave in the same frame, query first, on two
  // connections: the server may take them in either order, so only the login's
  // lead and the query's log line before the snapshot's reply are the client's order.
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], "/login");
  EXPECT_EQ(std::count(order.begin(), order.end(), "/queryuser"), 1);
  EXPECT_EQ(std::count(order.begin(), order.end(), "/snapshot"), 1);
  // The snapshot's reply line must be in the log before the lines are searched, or its position
  // would stay 0.
  runUntil(
      [&] { return log.startingWith(engine::LogLevel::Info, "ProfileController.Snapshot Received: ").size() == 1; });
  std::size_t query = 0, snapshot = 0;
  const auto lines = log.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Positions are stored as i + 1 so that 0 can mean "not found"; the !query test keeps the
    // first match.
    if (lines[i].text.rfind("ProfileController.QueryUser : ", 0) == 0 && !query) query = i + 1;
    if (lines[i].text.rfind("ProfileController.Snapshot Received: ", 0) == 0 && !snapshot) snapshot = i + 1;
  }
  EXPECT_GT(query, 0u);
  EXPECT_LT(query, snapshot);
}

// What the server needs to know the requests come from this player: the token of the
// login goes, as Basic credentials of uid and token, with every later request and with
// the next run's login; it never appears in the log.
TEST_F(ProfileControllerTest, TheLoginTokenGoesWithEveryRequestAndIntoNoLog) {
  const std::string token = "0123456789ABCDEF0123456789ABCDEF01234567";
  server.setReply("/login", {.body = R"({"ret":0,"uid":5,"did":6,"token":")" + token + R"("})"});
  ProfileController& profile = startProfile();
  runUntil([&] { return server.requests("/snapshot").size() == 1 && profile.isUserInited(); });
  EXPECT_EQ(DataPlayer::getInstance().ServerToken(), token);
  // The token is also in the database, which is where a next run gets it from.
  EXPECT_EQ(DBController::con().execAndGet("SELECT str FROM t_player WHERE name = 'server_token'").getString(), token);
  const std::string expected = httplib::make_basic_authentication_header("5", token).second;
  // A new player has no token at the first login, so that request goes out without credentials.
  EXPECT_EQ(server.requests("/login")[0].header("Authorization"), "");
  EXPECT_EQ(server.requests("/queryuser")[0].header("Authorization"), expected);
  EXPECT_EQ(server.requests("/snapshot")[0].header("Authorization"), expected);
  // Searches every line captured so far, requests as well as replies, not just the login's.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
  EXPECT_TRUE(log.contains(R"(ProfileController.Login Received: {"ret":0,"uid":5,"did":6,"token":"***"})"));
}

// A server that accepts every login but refuses every upload with 401: the game logs in
// again kMaxLoginsAgain times (the last of them still happens) and then stops, saying why,
// instead of logging in and uploading for ever.
TEST_F(ProfileControllerTest, LoginsAgainAfterA401StopAtTheirLimitAndSayWhy) {
  server.setReply("/login", {.body = R"({"ret":0,"uid":5,"did":6,"token":"t"})"});
  server.setReply("/report_booking", {.status = 401, .body = R"({"ret":1,"error":"token required"})"});
  server.setReply("/report_level", {.status = 401, .body = R"({"ret":1,"error":"token required"})"});
  ProfileController& profile = startProfile();
  BookingController& booking = add<BookingController>("BookingController");
  runUntil([&] { return profile.isLoggedIn(); });
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(3, BookingEventType::LEVEL_TRY, ""));
  runUntil([&] { return !booking.loginProblem().empty(); }, 60 * 60 * 10);
  // The 1 is the ordinary first login; the repeats caused by a 401 come on top of it.
  EXPECT_EQ(server.requests("/login").size(), 1u + BookingController::kMaxLoginsAgain);
  EXPECT_EQ(booking.loginProblem(), "the server refuses the player's uid and token (HTTP 401: token required)");
  EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, "BookingController.ReportBookingIfHave refused: HTTP 401")
                .size(),
            static_cast<std::size_t>(BookingController::kMaxLoginsAgain));
  // The count is taken once the problem is set, so any upload in the following 7200 frames would
  // raise it.
  const std::size_t uploads = server.requests("/report_booking").size();
  app->runFrames(60 * 120);
  EXPECT_EQ(server.requests("/report_booking").size(), uploads) << "nothing more after the stop";
  EXPECT_EQ(server.requests("/login").size(), 1u + BookingController::kMaxLoginsAgain);
  // A 401 concerns the player and not the row: the row keeps server_id 0 and an empty refused, so
  // it still counts as unsent.
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE server_id = 0 AND refused = ''"), 1) << "the row is kept";
}

TEST_F(ProfileControllerTest, ANextRunLogsInWithItsTokenAndAServerWithoutTokensGetsNone) {
  // Uid and token are stored before the controller starts, which puts the game in the state of a
  // second run.
  DataPlayer::getInstance().setUid(31);
  DataPlayer::getInstance().setServerToken("feedface");
  // This server gives no token: the stored one is dropped and nothing is sent after the login.
  server.setReply("/login", {.body = R"({"ret":0,"uid":31,"did":4})"});
  startProfile();
  runUntil([&] { return server.requests("/snapshot").size() == 1 && server.requests("/queryuser").size() == 1; });
  EXPECT_EQ(server.requests("/login")[0].header("Authorization"),
            httplib::make_basic_authentication_header("31", "feedface").second);
  // A reply without a token clears the stored one, so the later requests carry no Authorization
  // header, although the login itself still did.
  EXPECT_EQ(DataPlayer::getInstance().ServerToken(), "");
  EXPECT_EQ(server.requests("/queryuser")[0].header("Authorization"), "");
  EXPECT_EQ(server.requests("/snapshot")[0].header("Authorization"), "");
}

TEST_F(ProfileControllerTest, AKnownUserIsInitedAndAFailedQueryIsRetriedAfter10Seconds) {
  server.setReply("/login", {.body = R"({"ret":0,"uid":5,"did":6})"});
  // Queued for one request only: the server records it and closes the connection without
  // answering. The second query then gets the default reply, and both are counted.
  server.queueReply("/queryuser", {.body = "{}", .mode = ReplyMode::CloseAfterStoring});
  ProfileController& profile = startProfile();
  app->setHeadlessFrameSeconds(0.02);
  runUntil([&] {
    return log.startingWith(engine::LogLevel::Warning, "ProfileController.QueryUser Web Error: ").size() == 1;
  });
  // The wait runs from the failure and not from the sending, so the clock is read as soon as the
  // error is logged.
  double failedAt = engine::Time::time();
  runUntil([&] { return profile.isUserInited(); }, 1000);
  EXPECT_NEAR(engine::Time::time() - failedAt, 10.0, 0.2);
  EXPECT_EQ(server.requests("/queryuser").size(), 2u);
}

TEST_F(ProfileControllerTest, TheSnapshotPostsTheBalancesInOrder) {
  server.setReply("/login", {.body = R"({"ret":0,"uid":1234,"did":56})"});
  ASSERT_TRUE(DataPlayer::getInstance().AddGem(25, BookingEventType::BOOSTER_BUY, ""));
  DataPlayer::getInstance().setUname("ka mi&1");
  DataPlayer::getInstance().setAvatar(3);
  startProfile();
  runUntil(
      [&] { return log.startingWith(engine::LogLevel::Info, "ProfileController.Snapshot Received: ").size() == 1; });
  ASSERT_EQ(server.requests("/snapshot").size(), 1u);
  test_support::RecordedRequest snapshot = server.requests("/snapshot")[0];
  EXPECT_EQ(snapshot.method, "POST");
  EXPECT_EQ(snapshot.query, "uid=1234");
  // The 25 gems added show under gem and leave charge_gem at 0; 1000 is the coin balance of a new
  // player. In the name the space becomes + and & becomes %26, as a bare & would end the field
  // early.
  EXPECT_EQ(snapshot.body, "gem=25&charge_gem=0&coin=1000&uname=ka+mi%261&avatar=3");
  EXPECT_TRUE(log.contains("ProfileController.Snapshot Received: {\"ret\":0}"));
}

TEST_F(ProfileControllerTest, ASnapshotIsDueTwelveHoursAfterTheLastOneStarted) {
  // The refused login keeps the automatic snapshot after a login away, so the requests counted
  // below come from the test's own calls.
  server.setReply("/login", {.body = R"({"ret":3})"});
  app->clocks().setDeviceNow(at("2019-05-01 08:00:00"));
  ProfileController& profile = startProfile();
  // One frame lets the controller start; the snapshot time read next counts from there, although
  // nothing has been sent yet.
  app->stepFrame();
  engine::DateTime created = profile.getSnapshotTime();
  // 11 h 59 min is one minute short of the limit, so the call must send nothing; the 20 frames
  // give a wrong request time to arrive.
  app->clocks().setDeviceNow(created.addSeconds(11 * 3600 + 59 * 60));
  profile.DoSnapshotIfNeed();
  app->runFrames(20);
  EXPECT_TRUE(server.requests("/snapshot").empty());
  // Exactly 12 hours is already due: the limit is inclusive.
  app->clocks().setDeviceNow(created.addSeconds(12 * 3600));
  profile.DoSnapshotIfNeed();
  runUntil([&] { return server.requests("/snapshot").size() == 1; });
  // The new time is that of the start of the request, not of its reply, which is why the next call
  // at once finds nothing due.
  EXPECT_EQ(profile.getSnapshotTime(), created.addSeconds(12 * 3600));
  // Just started: not due again.
  profile.DoSnapshotIfNeed();
  app->runFrames(20);
  EXPECT_EQ(server.requests("/snapshot").size(), 1u);
}

TEST_F(ProfileControllerTest, AFailedSnapshotIsResentAfter60SecondsWithTheValuesOfThatTime) {
  server.setReply("/login", {.body = R"({"ret":3})"});
  server.queueReply("/snapshot", {.mode = ReplyMode::CloseAfterStoring});
  ProfileController& profile = startProfile();
  app->setHeadlessFrameSeconds(0.05);
  app->stepFrame();
  // Called directly, this sends without asking whether a snapshot is due and without a login.
  profile.DoSnapshot();
  runUntil([&] {
    return log.startingWith(engine::LogLevel::Warning, "ProfileController.Snapshot Web Error: ").size() == 1;
  });
  double failedAt = engine::Time::time();
  // The balance changes from 1000 to 1005 during the wait. The resend has to build its body anew,
  // or it would still say coin=1000.
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(5, BookingEventType::LEVEL_TRY, ""));
  // 2000 frames of 0.05 s cover 100 s, enough for the 60 s wait.
  runUntil([&] { return server.requests("/snapshot").size() == 2; }, 2000);
  EXPECT_NEAR(engine::Time::time() - failedAt, 60.0, 0.3);
  EXPECT_NE(server.requests("/snapshot")[1].body.find("coin=1005"), std::string::npos);
}

TEST_F(ProfileControllerTest, ASecondControllerDiscardsItselfAndKeepsTheFirstsSnapshotTime) {
  server.setReply("/login", {.body = R"({"ret":3})"});
  ProfileController& first = startProfile();
  // The first controller's login has reached the server (on a loaded machine
  // it may take a few frames), so a second login would be counted.
  runUntil([&] { return server.requests("/login").size() == 1; });
  engine::DateTime created = first.getSnapshotTime();
  // The clock moves on an hour so that a second controller overwriting the snapshot time would
  // leave a visibly different value.
  app->clocks().setDeviceNow(created.addSeconds(3600));
  add<ProfileController>("Later");
  app->runFrames(3);
  // Compares addresses: the shared instance must still be the first controller after the second
  // has had its frames to start.
  EXPECT_EQ(ProfileController::instance, &first);
  EXPECT_EQ(first.getSnapshotTime(), created);
  EXPECT_EQ(server.requests("/login").size(), 1u);
}

}  // namespace
}  // namespace velkan::testing
