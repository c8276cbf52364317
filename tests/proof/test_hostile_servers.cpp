// The reporting controller against hostile servers on 127.0.0.1: one that
// never answers, one that trickles a byte a second, one that resets the
// connection mid-body, one that answers 500 with garbage, one that sends an
// enormous body, one that stores the row and drops the reply. The game runs
// as in a window (its HTTP poll never waits), so a poll that blocked would
// show as a frame that takes seconds. While the server misbehaves no row may
// be lost or get a server id; once a sound server answers, every row must
// reach it exactly once.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "engine/http_client.h"
#include "engine/log_capture.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/network/booking_controller.h"
#include "proof_fixture.h"
#include "reset_mid_body_server.h"
#include "server/game_server.h"
#include "server/server_database.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace velkan::proof {
namespace {

enum class Hostile { NeverAnswers, Trickles, ResetsMidBody, Error500Garbage, EnormousBody, StoresAndDropsReply };

struct HostileCase {
  const char* name;
  Hostile mode;
};

const HostileCase kHostileCases[] = {
    {"NeverAnswers", Hostile::NeverAnswers},   {"TricklesAByteASecond", Hostile::Trickles},
    {"ResetsMidBody", Hostile::ResetsMidBody}, {"Error500WithGarbage", Hostile::Error500Garbage},
    {"EnormousBody", Hostile::EnormousBody},   {"StoresAndDropsTheReply", Hostile::StoresAndDropsReply},
};

constexpr int kLedgerRows = 4;
constexpr int kAttempts = 3;
constexpr std::uint64_t kMaxFrames = 3'000'000;

class HostileServers : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    serverDb = std::make_unique<velkan_server::ServerDatabase>((serverDir / "server.db").string());
    good = std::make_unique<velkan_server::GameServer>(
        *serverDb, velkan_server::GameServerSettings{}, [] { return std::string("2026-12-23 01:00:00"); },
        [](const std::string&) {});
    good->setReplyDropper([this](const std::string&) { return dropping.load(); });
    const int port = good->bind(0);
    ASSERT_GT(port, 0);
    good->start();
    goodUrl = "http://127.0.0.1:" + std::to_string(port);
  }
  void TearDown() override {
    app.reset();
    if (good) good->stop();
  }

  // One frame as a window would run it, timed.
  void frame() {
    const auto start = std::chrono::steady_clock::now();
    app->stepFrame(1.0 / 60.0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > maxFrameMs) maxFrameMs = ms;
    ++frames;
  }
  bool runUntil(const std::function<bool()>& done) {
    for (std::uint64_t i = 0; i < kMaxFrames; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  std::size_t failedReplies(const char* operation) const {
    return log.startingWith(engine::LogLevel::Warning, std::string("BookingController.") + operation).size();
  }
  std::int64_t count(const std::string& sql) { return DBController::con().execAndGet(sql).getInt64(); }

  test_support::TempDir serverDir;
  MemoryTempDir clientDir;
  std::unique_ptr<velkan_server::ServerDatabase> serverDb;
  std::unique_ptr<velkan_server::GameServer> good;
  std::atomic<bool> dropping{false};
  std::string goodUrl;
  engine::LogCapture log;
  std::unique_ptr<engine::App> app;
  double maxFrameMs = 0;
  std::uint64_t frames = 0;
};

TEST_P(HostileServers, FramesRunNoRowIsLostAndEachArrivesOnceAfterRecovery) {
  const Hostile mode = GetParam().mode;
  test_support::TestHttpServer hostile;
  std::unique_ptr<ResetMidBodyServer> resetter;
  std::string hostileUrl = hostile.baseUrl();
  switch (mode) {
    case Hostile::NeverAnswers:
      hostile.setDefaultReply({.mode = test_support::ReplyMode::NeverAnswer});
      break;
    case Hostile::Trickles:
      hostile.setDefaultReply({.status = 200,
                               .body = "<<<not a reply at all>>>",
                               .mode = test_support::ReplyMode::Trickle,
                               .trickleInterval = std::chrono::milliseconds(1000)});
      break;
    case Hostile::ResetsMidBody:
      resetter = std::make_unique<ResetMidBodyServer>();
      hostileUrl = resetter->baseUrl();
      break;
    case Hostile::Error500Garbage:
      hostile.setDefaultReply(
          {.status = 500, .body = std::string("<html>\x01\xff{\"ret\":", 14), .contentType = "text/html"});
      break;
    case Hostile::EnormousBody:
      hostile.setDefaultReply({.status = 200, .body = std::string(6 * 1024 * 1024, '7'), .chunked = true});
      break;
    case Hostile::StoresAndDropsReply:
      dropping = true;
      hostileUrl = goodUrl;
      break;
  }

  app = openPlayerApp(clientDir.path(), {.serverUrl = hostileUrl, .headless = false});
  DataPlayer& player = DataPlayer::getInstance();
  // A player the sound server knows, with the token its login gave.
  const std::vector<velkan_server::FieldValue> login{
      {velkan_server::ValueForm::Int64, 0, ""},   {velkan_server::ValueForm::Text, 0, "0.1.0"},
      {velkan_server::ValueForm::Text, 0, "dev"}, {velkan_server::ValueForm::Text, 0, "pc"},
      {velkan_server::ValueForm::Int32, 1, ""},   {velkan_server::ValueForm::Int32, 1, ""}};
  const velkan_server::LoginOutcome known = serverDb->login(login, std::nullopt, "2026-12-23 01:00:00");
  player.setUid(known.uid);
  player.setDeviceId(known.did);
  player.setServerToken(known.token);
  for (int i = 0; i < kLedgerRows; ++i)
    ASSERT_TRUE(player.AddCoin(10 + i, BookingEventType::BOOSTER_BUY, "n&=" + std::to_string(i)));
  DataLevelsTry& attempts = DataLevelsTry::getInstance();
  for (int i = 0; i < kAttempts; ++i) {
    const std::int64_t id = attempts.Insert(101 + i);
    attempts.UpdateResult(id, 3, 1000 + i, 0, 0, {{"inter_ad", "0"}}, {{30000, 1, 50}, {30000, 1, 20}}, 60.0f, 100.0f);
  }
  app->createObject("Booking").addComponent<BookingController>();

  // The hostile phase: until the server has misbehaved at both logs a few
  // times (or, when it holds the connection, has the requests), then on.
  const bool holds = mode == Hostile::NeverAnswers || mode == Hostile::Trickles;
  ASSERT_TRUE(runUntil([&] {
    if (holds) return hostile.requestCount() >= 2;
    return failedReplies("ReportBookingIfHave") >= 2 && failedReplies("ReportLevelIfHave") >= 2;
  })) << "the hostile server was never reached";
  for (int i = 0; i < 600; ++i) frame();
  const double hostileMaxMs = maxFrameMs;
  const std::uint64_t hostileFrames = frames;
  const double hostilePollMs = static_cast<double>(app->http().longestPoll().count()) / 1000.0;

  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), kLedgerRows);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE server_id <> 0"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), kAttempts);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try WHERE server_id <> 0"), 0);
  if (mode == Hostile::StoresAndDropsReply) {
    EXPECT_GE(serverDb->countRows("bookings"), 1);
  }

  // Recovery: a sound server at the same address setting.
  hostile.stop();
  if (resetter) resetter->stop();
  dropping = false;
  app->settings().set("server", goodUrl);
  ASSERT_TRUE(runUntil([&] {
    return count("SELECT COUNT(*) FROM t_booking WHERE server_id = 0") == 0 &&
           count("SELECT COUNT(*) FROM t_level_try") == 0;
  })) << "not every row was uploaded";

  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), kLedgerRows);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT server_id) FROM t_booking"), kLedgerRows);
  EXPECT_EQ(serverDb->countRows("bookings"), kLedgerRows);
  EXPECT_EQ(serverDb->countRows("levels"), kAttempts);
  SQLite::Database stored((serverDir / "server.db").string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(stored.execAndGet("SELECT COUNT(DISTINCT local_id) FROM bookings").getInt64(), kLedgerRows);

  // Loose on purpose: a poll that waited on the server would take seconds.
  EXPECT_LT(hostileMaxMs, 1000.0);
  std::printf("[ proof ] hostile %s: %llu frames, longest frame %.3f ms (%.3f ms with recovery)\n", GetParam().name,
              static_cast<unsigned long long>(hostileFrames), hostileMaxMs, maxFrameMs);
  std::printf("[ proof ] network code %s: longest HTTP poll %.3f ms\n", GetParam().name, hostilePollMs);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServers, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velkan::proof
