#include <httplib.h>

#include <SQLiteCpp/Statement.h>

#include "engine/device.h"
#include "engine/time.h"
#include "game/data/data_booking.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/network/booking_controller.h"
#include "network_fixture.h"

namespace velkan::testing {
namespace {

using test_support::ReplyMode;
using test_support::ScriptedReply;

// Adds a known pair of clocks, a fixed frame length and helpers that fill the attempt store and
// watch the countdowns.
class BookingControllerTest : public NetworkFixture {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    ServerClock::setCurrent(&serverClock);
    // The server clock runs a minute behind the device clock, so a query that mixed up the server
    // and local times would show it.
    serverClock.now = at("2019-05-01 07:59:00");
    app->clocks().setDeviceNow(at("2019-05-01 08:00:00"));
    // Not a whole number of milliseconds on purpose of the countdown checks: each frame takes off
    // 16, the fraction being dropped.
    app->setHeadlessFrameSeconds(0.0169);
  }

  // Inserts `n` finished attempts of level 101; returns the last id.
  std::int64_t finishedAttempts(int n) {
    DataLevelsTry& store = DataLevelsTry::getInstance();
    std::int64_t id = 0;
    for (int i = 0; i < n; ++i) {
      id = store.Insert(101);
      // The values come back in the upload query: 3 as pass, 500 as the first row's score, and
      // 37.9 as a remain_hp of 37.
      store.UpdateResult(
          id, 3, 500 + i, 0, 0,
          {{"inter_ad", "2"}, {"revive_num", "1"}, {"revive_ad", "1"}, {"revive_gem", "0"}, {"revive_cant", "0"}}, {},
          37.9f, 100.0f);
    }
    return id;
  }

  // Runs frames and records every value the step of one log was set to.
  std::vector<std::int32_t> stepsSet(BookingController& c, bool levels, std::uint64_t frames) {
    std::vector<std::int32_t> steps;
    auto countdown = [&] { return levels ? c.syncCdMsLevels() : c.syncCdMsBookings(); };
    std::int32_t before = countdown();
    for (std::uint64_t i = 0; i < frames; ++i) {
      app->stepFrame();
      std::int32_t now = countdown();
      // Between resets the countdown only falls, so a rise marks a new step. The value is read in
      // the frame that set it, before anything is taken off.
      if (now > before) steps.push_back(now);
      before = now;
    }
    return steps;
  }
};

// The level log starts at 1000 ms and the booking log at 500, but both go on with 2000 and stop
// growing at 30000. At 16 ms a frame, 7000 frames count 112000 ms: the seventh step is set near
// 91000 and an eighth would come near 121000. For the bookings, 3700 frames count 59200 ms, just
// short of a sixth step near 60500.
TEST_F(BookingControllerTest, WithoutAUidBothLogsBackOffTo30Seconds) {
  finishedAttempts(1);
  DataPlayer::getInstance().AddGem(5, BookingEventType::BOOSTER_BUY, "");
  BookingController& c = add<BookingController>("BookingController");
  app->stepFrame();
  EXPECT_EQ(c.syncCdMsLevels(), 1000 - 16);  // a 16.9 ms frame counts as 16
  EXPECT_EQ(c.syncCdMsBookings(), 500 - 16);
  std::vector<std::int32_t> levels = stepsSet(c, true, 7000);  // about 118 s
  EXPECT_EQ(levels, (std::vector<std::int32_t>{2000, 4000, 8000, 16000, 30000, 30000, 30000}));
  // A new App over the same data starts the back-off afresh. The frame length belongs to the App
  // and has to be set again, and `c` died with the old one.
  open();
  app->setHeadlessFrameSeconds(0.0169);
  BookingController& again = add<BookingController>("BookingController");
  std::vector<std::int32_t> bookings = stepsSet(again, false, 3700);  // about 62 s
  EXPECT_EQ(bookings, (std::vector<std::int32_t>{2000, 4000, 8000, 16000, 30000}));
  // Without a uid the checks back off without sending anything.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(BookingControllerTest, CountdownsStandStillWhilePaused) {
  BookingController& c = add<BookingController>("BookingController");
  // One frame first, so the values that must hold still are already below their starting values.
  app->stepFrame();
  engine::Time::setTimeScale(0);
  app->runFrames(500);
  EXPECT_EQ(c.syncCdMsLevels(), 1000 - 16);
  EXPECT_EQ(c.syncCdMsBookings(), 500 - 16);
}

TEST_F(BookingControllerTest, AnAcceptedAttemptIsStoredDeletedAndTheStepGoesBackTo1000) {
  DataPlayer::getInstance().setUid(1234);
  std::int64_t fifth = finishedAttempts(5);
  ASSERT_EQ(fifth, 5);
  // Rows with a server id count as sent, which leaves row 5 as the only finished one to offer.
  for (std::int64_t id = 1; id <= 4; ++id) DataLevelsTry::getInstance().UpdateServerId(id, 100 + id);
  DataLevelsTry::getInstance().Insert(102);  // closes row 5; row 6 stays open
  // The blanks and the line break around the JSON must not matter; the log line awaited below
  // shows the body trimmed.
  server.setReply("/report_level", {.body = " {\"id_in_server\":77} \n"});
  BookingController& c = add<BookingController>("BookingController");
  // Push the back-off first so the reset to 1000 shows.
  c.TryReportLevel();
  engine::Time::setTimeScale(0);
  runUntil([&] { return log.contains("BookingController.ReportLevelIfHave Received: {\"id_in_server\":77}"); });
  EXPECT_TRUE(log.contains("BookingController.ReportLevelIfHave 5"));
  EXPECT_EQ(c.syncCdMsLevels(), 1000);
  EXPECT_EQ(c.syncCdMsDelayLevels(), 1000);
  EXPECT_FALSE(c.syncingLevels());
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), 1);
  // The confirmed row 5 is gone and so are rows 1 to 4, which already had server ids. The open row
  // 6 has to stay.
  EXPECT_EQ(count("SELECT id FROM t_level_try"), 6);
}

TEST_F(BookingControllerTest, SendsTheAttemptFieldsInOrderWithEncodedDates) {
  DataPlayer::getInstance().setUid(1234);
  std::int64_t id = finishedAttempts(1);
  // Covers the three forms of a booster entry: a count of 1 is sent as the bare id, 2 as "3~2",
  // and a count of 0 is left out, giving "2,3~2".
  DataLevelsTry::getInstance().UpdateBoosters(id, {{2, 1}, {3, 2}, {5, 0}});
  server.setReply("/report_level", {.body = R"({"id_in_server":1})"});
  BookingController& c = add<BookingController>("BookingController");
  c.TryReportLevel();
  runUntil([&] { return !c.syncingLevels(); });
  ASSERT_EQ(server.requests("/report_level").size(), 1u);
  std::string ver = engine::Device::version();
  EXPECT_EQ(server.requests("/report_level")[0].query,
            "uid=1234&did=0&id=" + std::to_string(id) +
                "&level=101&pass=3&score=500&boosters=2,3~2&inter_ad=2&win_me=0&win_op=0&remain_hp=37"
                "&revive_num=1&revive_ad=1&revive_gem=0&revive_cant=0&starttimelocal=2019-05-01%2008:00:00"
                "&endtimelocal=2019-05-01%2008:00:00&starttime=2019-05-01%2007:59:00"
                "&endtime=2019-05-01%2007:59:00&ver=" +
                ver);
  // The logged address must be exactly the one requested, encoding included.
  EXPECT_EQ(log.startingWith(engine::LogLevel::Info, "ReportLevelIfHave: ").at(0),
            "ReportLevelIfHave: " + server.baseUrl() + "/report_level?" + server.requests("/report_level")[0].query);
}

// The id in the body decides, not the HTTP status: a 500 that carries id 9 still confirms the row.
// Unlike a level attempt, the ledger row is kept and only marked with its server id, and the step
// after a success is 3000 rather than 1000.
TEST_F(BookingControllerTest, SendsTheLedgerRowAndAReplyWith500CountsAsAReply) {
  DataPlayer::getInstance().setUid(42);
  DataPlayer::getInstance().setDeviceId(7);
  ASSERT_TRUE(DataPlayer::getInstance().AddGem(100, BookingEventType::BOOSTER_BUY, "a b&c"));
  server.setReply("/report_booking", {.status = 500, .body = R"({"ret":0,"id_in_server":9})"});
  BookingController& c = add<BookingController>("BookingController");
  c.TryReportBooking();
  engine::Time::setTimeScale(0);
  runUntil([&] { return !c.syncingBookings(); });
  ASSERT_EQ(server.requests("/report_booking").size(), 1u);
  test_support::RecordedRequest request = server.requests("/report_booking")[0];
  EXPECT_EQ(request.query,
            "uid=42&did=7&id=1&event=76&type=1&delta=100&result=100&note=a%20b%26c&time=2019-05-01%2007:59:00"
            "&timelocal=2019-05-01%2008:00:00&sum=" +
                request.param("sum") + "&ver=" + engine::Device::version());
  // The expected query above borrows `sum` from the request itself, so only its length is checked
  // here.
  EXPECT_EQ(request.param("sum").size(), 40u);
  EXPECT_EQ(count("SELECT server_id FROM t_booking WHERE id = 1"), 9);
  EXPECT_EQ(c.syncCdMsBookings(), 3000);
  EXPECT_EQ(c.syncCdMsDelayBookings(), 3000);
  EXPECT_TRUE(log.contains("BookingController.ReportBookingIfHave 1"));
}

// `name` becomes the suffix of the test's name, and `line` is how the warning must begin after the
// method name in the log.
struct FailureCase {
  const char* name;
  ScriptedReply reply;
  const char* line;
};

// Runs each scripted reply against both logs at once, since they must treat a failure alike.
class BookingFailureTest : public BookingControllerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BookingFailureTest, ARefusedOrLostUploadKeepsTheRowAndDoublesTheStep) {
  const FailureCase& c = GetParam();
  DataPlayer::getInstance().setUid(42);
  DataPlayer::getInstance().setDeviceId(7);
  DataPlayer::getInstance().AddCoin(5, BookingEventType::LEVEL_TRY, "");
  finishedAttempts(1);
  server.setReply("/report_booking", c.reply);
  server.setReply("/report_level", c.reply);
  BookingController& booking = add<BookingController>("BookingController");
  booking.TryReportBooking();
  booking.TryReportLevel();
  // Paused, the countdowns keep the step each reply set, whichever comes first.
  engine::Time::setTimeScale(0);
  runUntil([&] { return !booking.syncingBookings() && !booking.syncingLevels(); });
  // Time has to run again, or the countdowns would never reach the second try below.
  engine::Time::setTimeScale(1);
  // The step doubles; the countdown to the next try is up to a quarter shorter (jitter).
  EXPECT_EQ(booking.syncCdMsDelayBookings(), 2000);
  EXPECT_EQ(booking.syncCdMsDelayLevels(), 2000);
  // A quarter off 2000 is 1500, the lowest countdown allowed; the step itself carries no jitter,
  // so it is compared exactly above.
  EXPECT_GE(booking.syncCdMsBookings(), 1500);
  EXPECT_LE(booking.syncCdMsBookings(), 2000);
  EXPECT_GE(booking.syncCdMsLevels(), 1500);
  EXPECT_LE(booking.syncCdMsLevels(), 2000);
  EXPECT_EQ(count("SELECT server_id FROM t_booking"), 0);
  EXPECT_EQ(count("SELECT server_id FROM t_level_try"), 0);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, std::string("BookingController.ReportBookingIfHave ") + c.line)
                .size(),
            1u);
  EXPECT_EQ(
      log.startingWith(engine::LogLevel::Warning, std::string("BookingController.ReportLevelIfHave ") + c.line).size(),
      1u);
  // The same rows are offered again at the next check.
  server.setReply("/report_booking", {.body = R"({"id_in_server":5})"});
  server.setReply("/report_level", {.body = R"({"id_in_server":6})"});
  runUntil([&] { return server.requests("/report_level").size() == 2 && !booking.syncingLevels(); }, 500);
  // The retry must repeat the first query unchanged, so the server can recognise a row it has
  // already stored.
  EXPECT_EQ(server.requests("/report_level")[1].query, server.requests("/report_level")[0].query);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BookingFailureTest,
    ::testing::Values(
        FailureCase{"NoId", {.body = R"({"ret":0})"}, "Error: no id_in_server"},
        FailureCase{"NotJson", {.body = "OK", .contentType = "text/plain"}, "Error: no id_in_server"},
        FailureCase{"Dropped", {.body = R"({"id_in_server":1})", .mode = ReplyMode::CloseAfterStoring}, "Web Error: "},
        // Ids that name no stored row are failures, not a confirmation.
        FailureCase{"ZeroId", {.body = R"({"id_in_server":0})"}, "Error: id_in_server 0"},
        FailureCase{"NullId", {.body = R"({"id_in_server":null})"}, "Error: id_in_server 0"},
        FailureCase{"NegativeId", {.body = R"({"id_in_server":-3})"}, "Error: id_in_server -3"},
        FailureCase{"TextId", {.body = R"({"id_in_server":"many"})"}, "Error: id_in_server 0"},
        // The server's or the network's trouble, not the row's: offered again.
        FailureCase{"ServerError",
                    {.status = 500, .body = R"({"ret":1,"error":"cannot store"})"},
                    "Error: HTTP 500: cannot store; row 1 is sent again later"},
        FailureCase{"Unavailable", {.status = 503, .body = ""}, "Error: HTTP 503; row 1 is sent again later"},
        FailureCase{"TooManyRequests", {.status = 429, .body = "{}"}, "Error: HTTP 429; row 1 is sent again later"},
        FailureCase{"RequestTimeout", {.status = 408, .body = "{}"}, "Error: HTTP 408; row 1 is sent again later"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row the server refuses for its contents: set aside with the reason, and
// the row behind it goes out after the usual pause. The same table runs over
// both logs.
struct RefusalCase {
  const char* name;
  ScriptedReply reply;
  const char* reason;
};

class RefusedRowTest : public BookingControllerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedRowTest, IsSetAsideAndTheRowsBehindItGoOn) {
  const RefusalCase& c = GetParam();
  DataPlayer::getInstance().setUid(42);
  DataPlayer::getInstance().setDeviceId(7);
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(5, BookingEventType::LEVEL_TRY, "first"));
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(6, BookingEventType::LEVEL_TRY, "second"));
  finishedAttempts(2);
  for (const char* path : {"/report_booking", "/report_level"}) {
    server.queueReply(path, c.reply);
    server.setReply(path, {.body = R"({"id_in_server":77})"});
  }
  BookingController& booking = add<BookingController>("BookingController");
  runUntil(
      [&] {
        return server.requests("/report_booking").size() == 2 && server.requests("/report_level").size() == 2 &&
               !booking.syncingBookings() && !booking.syncingLevels();
      },
      1500);
  struct Log {
    const char* table;
    const char* operation;
    const char* path;
  };
  for (const Log& l : {Log{"t_booking", "ReportBookingIfHave", "/report_booking"},
                       Log{"t_level_try", "ReportLevelIfHave", "/report_level"}}) {
    SCOPED_TRACE(l.table);
    EXPECT_EQ(server.requests(l.path)[0].param("id"), "1");
    EXPECT_EQ(server.requests(l.path)[1].param("id"), "2");
    const std::string table = l.table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table + " WHERE id = 1 AND server_id = 0"), 1) << "kept";
    SQLite::Statement refused(DBController::con(), "SELECT refused FROM " + table + " WHERE id = 1");
    ASSERT_TRUE(refused.executeStep());
    EXPECT_EQ(refused.getColumn(0).getString(), c.reason);
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table + " WHERE id = 2 AND server_id = 0"), 0)
        << "the row behind it was sent and confirmed";
    EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, std::string("BookingController.") + l.operation +
                                                              " row 1 set aside: " + c.reason)
                  .size(),
              1u);
  }
  EXPECT_EQ(DataBooking::getInstance().countRefused(), 1);
  EXPECT_EQ(DataLevelsTry::getInstance().countRefused(), 1);
  EXPECT_EQ(booking.refusedThisRun(), 2);
  EXPECT_EQ(booking.lastRefusal(), c.reason);
  // A set-aside row is never offered again.
  app->runFrames(600);
  EXPECT_EQ(server.requests("/report_booking").size(), 2u);
  EXPECT_EQ(server.requests("/report_level").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RefusedRowTest,
    ::testing::Values(
        RefusalCase{"Malformed",
                    {.status = 400, .body = R"({"ret":1,"error":"malformed note"})"},
                    "HTTP 400: malformed note"},
        RefusalCase{"NotFound", {.status = 404, .body = "no such page", .contentType = "text/plain"}, "HTTP 404"},
        RefusalCase{"ResentWithOtherValues",
                    {.status = 409, .body = R"({"ret":1,"error":"row stored with other values"})"},
                    "HTTP 409: row stored with other values"},
        RefusalCase{"TooLarge", {.status = 413, .body = R"({"ret":1,"error":"too large"})"}, "HTTP 413: too large"},
        // Just below the server-side statuses that are retried.
        RefusalCase{"Unprocessable", {.status = 499, .body = "{}"}, "HTTP 499"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyKinds, EachStatusHasOneMeaning) {
  using Kind = BookingController::ReplyKind;
  struct Row {
    bool networkError;
    long status;
    bool namesServerId;
    Kind kind;
  };
  const Row rows[] = {
      {true, 0, false, Kind::Retry},          {true, 0, true, Kind::Retry},
      {false, 200, true, Kind::Confirmed},    {false, 500, true, Kind::Confirmed},
      {false, 200, false, Kind::Retry},       {false, 399, false, Kind::Retry},
      {false, 400, false, Kind::SetAside},    {false, 401, false, Kind::LoginNeeded},
      {false, 402, false, Kind::SetAside},    {false, 407, false, Kind::SetAside},
      {false, 408, false, Kind::Retry},       {false, 409, false, Kind::SetAside},
      {false, 428, false, Kind::SetAside},    {false, 429, false, Kind::Retry},
      {false, 430, false, Kind::SetAside},    {false, 499, false, Kind::SetAside},
      {false, 500, false, Kind::Retry},       {false, 503, false, Kind::Retry},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(BookingController::classify(r.networkError, r.status, r.namesServerId), r.kind)
        << r.status << (r.networkError ? " network error" : "") << (r.namesServerId ? " with id" : "");
  }
}

TEST_F(BookingControllerTest, UploadsCarryTheTokenAndASuccessEndsTheBackOff) {
  DataPlayer& player = DataPlayer::getInstance();
  player.setUid(42);
  player.setDeviceId(7);
  player.setServerToken("c0ffee");
  finishedAttempts(1);
  // The queued refusals are used up first; after them the standing reply with id 9 answers the
  // fourth try.
  for (int i = 0; i < 3; ++i) server.queueReply("/report_level", {.body = R"({"id_in_server":0})"});
  server.setReply("/report_level", {.body = R"({"id_in_server":9})"});
  BookingController& c = add<BookingController>("BookingController");
  std::vector<std::int32_t> steps;
  runUntil(
      [&] {
        // A step is noted only between uploads and only when it differs from the last one noted,
        // so the many frames spent waiting add nothing.
        if (!c.syncingLevels() && (steps.empty() || steps.back() != c.syncCdMsDelayLevels()))
          steps.push_back(c.syncCdMsDelayLevels());
        return count("SELECT COUNT(*) FROM t_level_try") == 0 && !c.syncingLevels();
      },
      3000);
  // Three refusals double the step from its first value; the success brings it back to 1000.
  EXPECT_EQ(steps, (std::vector<std::int32_t>{1000, 2000, 4000, 8000, 1000}));
  // The wait ends in the very frame of the success, before a further frame could lower the
  // countdown.
  EXPECT_EQ(c.syncCdMsLevels(), 1000);
  const auto requests = server.requests("/report_level");
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& request : requests) {
    // The uid is the user name and the server token the password of HTTP Basic authentication;
    // `second` is the value of the header pair.
    EXPECT_EQ(request.header("Authorization"), httplib::make_basic_authentication_header("42", "c0ffee").second);
    EXPECT_EQ(request.param("did"), "7");
  }
  // The token travels in the header alone and must not show up in a log line, even though the
  // request address is logged.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("c0ffee"), std::string::npos) << line.text;
}

TEST_F(BookingControllerTest, ACallWhileAnUploadIsInFlightChangesNothing) {
  DataPlayer::getInstance().setUid(42);
  // Two attempts, so a second row would be there to send if the busy check failed.
  finishedAttempts(2);
  server.setReply("/report_level", {.mode = ReplyMode::NeverAnswer});
  BookingController& c = add<BookingController>("BookingController");
  // After one frame the countdown is below its starting value, so a call that wrongly reset it
  // would be noticed.
  app->stepFrame();
  ASSERT_TRUE(c.TryReportLevel());
  std::int32_t countdown = c.syncCdMsLevels();
  std::int32_t delay = c.syncCdMsDelayLevels();
  EXPECT_FALSE(c.TryReportLevel());
  EXPECT_EQ(c.syncCdMsLevels(), countdown);
  EXPECT_EQ(c.syncCdMsDelayLevels(), delay);
  app->runFrames(20);
  EXPECT_EQ(server.requests("/report_level").size(), 1u);
  server.stop();
}

TEST_F(BookingControllerTest, ADatabaseErrorBacksOffAndNeverLeavesTheLogBusy) {
  DataPlayer::getInstance().setUid(42);
  finishedAttempts(1);
  server.setReply("/report_level", {.body = R"({"id_in_server":3})"});
  BookingController& c = add<BookingController>("BookingController");
  ASSERT_TRUE(c.TryReportLevel());
  // The table goes away while the upload is on its way: storing the id fails.
  DBController::con().exec("DROP TABLE t_level_try");
  // With the countdown held, no check of its own can fail in between and double the step a second
  // time.
  engine::Time::setTimeScale(0);
  runUntil([&] { return !c.syncingLevels(); });
  EXPECT_EQ(c.syncCdMsDelayLevels(), 2000);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Error, "BookingController.ReportLevelIfHave ").size(), 1u);
  // The next check cannot even read the table: logged, and the step grows.
  EXPECT_FALSE(c.TryReportLevel());
  // Each failure doubles the step once: 1000 to 2000 when storing the id failed, then 4000 when
  // the table could not be read. The two log prefixes tell the stages apart.
  EXPECT_EQ(c.syncCdMsDelayLevels(), 4000);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Error, "BookingController.TryReportLevel ").size(), 1u);
}

// The first controller stays the instance and outlives scene loads, so a later one must give way.
// Its whole game object goes, not just the component, which is why "Later" can no longer be found.
TEST_F(BookingControllerTest, ASecondControllerDiscardsItself) {
  BookingController& first = add<BookingController>("BookingController");
  add<BookingController>("Later");
  app->runFrames(2);
  EXPECT_EQ(BookingController::instance, &first);
  EXPECT_EQ(app->findByName("Later"), nullptr);
  EXPECT_TRUE(first.gameObject().surviveSceneLoad());
}

}  // namespace
}  // namespace velkan::testing
