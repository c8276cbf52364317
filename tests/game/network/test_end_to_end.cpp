// The game's own controllers, in the real menu scene, against the reference
// game server velkan-server (a child process on a loopback port).
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/app.h"
#include "engine/log_capture.h"
#include "engine/time.h"
#include "game/data/data_booking.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/network/booking_controller.h"
#include "game/network/profile_controller.h"
#include "game/network/time_manager.h"
#include "engine/sha1.h"
#include "game/flow/ledger_summary.h"
#include "game/flow/velkan_main_scene.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace velkan {
namespace {

class EndToEndTest : public ::testing::Test {
 protected:
  // Runs velkan-server; a test without it (not built) is skipped.
  void startServer(std::vector<std::string> args = {}) {
    server = std::make_unique<testing::ServerProcess>(serverDir.path(), std::move(args));
    if (!std::filesystem::exists(testing::ServerProcess::binary())) GTEST_SKIP() << "velkan-server is not built";
    ASSERT_TRUE(server->started()) << "velkan-server did not start";
  }

  void TearDown() override {
    app.reset();
    server.reset();
  }

  // Starts the game's menu scene against `url` (the reference server by default).
  void startGame(const std::string& url = "") {
    app.reset();
    engine::AppOptions options;
    options.dataDir = gameDir.path();
    options.seed = 5;
    options.settings.set("server", url.empty() ? server->baseUrl() : url);
    app = std::make_unique<engine::App>(options);
    registerScenes(*app);
    app->loadScene("Velkan_Main");
    app->stepFrame();  // the scene loads at the end of the frame
    ASSERT_TRUE(
        app->runUntil([] { return ProfileController::instance && ProfileController::instance->startedUp(); }, 10));
  }

  // One story attempt, finished and ready for upload.
  void playAttempt(std::int32_t level) {
    DataLevelsTry& store = DataLevelsTry::getInstance();
    std::int64_t id = store.Insert(level);
    store.UpdateResult(
        id, 2, 900, 0, 0,
        {{"inter_ad", "0"}, {"revive_num", "0"}, {"revive_ad", "0"}, {"revive_gem", "0"}, {"revive_cant", "0"}}, {},
        50.0f, 100.0f);
  }

  std::int64_t serverCount(const std::string& sql) {
    SQLite::Database db(server->databasePath().string(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt64();
  }
  std::int64_t gameCount(const std::string& sql) { return DBController::con().execAndGet(sql).getInt64(); }

  test_support::TempDir serverDir;
  test_support::TempDir gameDir;
  std::unique_ptr<testing::ServerProcess> server;
  engine::LogCapture log;
  std::unique_ptr<engine::App> app;
};

TEST_F(EndToEndTest, AFreshGameLogsInAndUploadsWhatItWroteOffline) {
  startServer();
  if (IsSkipped() || HasFatalFailure()) return;
  // A first run without a server: a gem purchase and a finished fight stay local.
  startGame("http://127.0.0.1:" + std::to_string(test_support::unusedLocalPort()));
  ASSERT_TRUE(DataPlayer::getInstance().AddGem(20, BookingEventType::REVIVE_LEVEL, "105_1"));
  ASSERT_TRUE(DataPlayer::getInstance().SubGem(20, BookingEventType::REVIVE_LEVEL, "105_2"));
  playAttempt(101);
  DataLevelsTry::getInstance().Insert(102);  // closes the first; this one stays open
  app->runFrames(120);
  EXPECT_EQ(DataPlayer::getInstance().Uid(), 0);
  EXPECT_EQ(gameCount("SELECT COUNT(*) FROM t_booking WHERE uid = 0 AND device = 0"), 2);

  // The next run finds the server.
  startGame();
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 300));
  std::int64_t uid = DataPlayer::getInstance().Uid();
  std::int64_t did = DataPlayer::getInstance().DeviceId();
  EXPECT_GT(uid, 0);
  EXPECT_GT(did, 0);
  ASSERT_TRUE(app->runUntil(
      [&] {
        return gameCount("SELECT COUNT(*) FROM t_booking WHERE server_id = 0") == 0 &&
               gameCount("SELECT COUNT(*) FROM t_level_try") == 1;
      },
      1500));
  // Ledger rows: stored under the player's ids with matching checksums, kept locally for two days.
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM bookings WHERE uid = " + std::to_string(uid) +
                        " AND did = " + std::to_string(did) + " AND checksum_ok = 1"),
            2);
  EXPECT_EQ(gameCount("SELECT COUNT(*) FROM t_booking"), 2);
  // Attempts: the finished one is on the server and gone locally; the open one waits.
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM levels WHERE level = 101 AND pass = 2 AND remain_hp = 50"), 1);
  EXPECT_EQ(gameCount("SELECT level FROM t_level_try"), 102);
  // The user, its snapshot and the server clock.
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM users"), 1);
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isUserInited(); }, 300));
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM snapshots"), 1);
  // The server clock is taken over (the server's wall clock; the device clock here is the
  // launch time plus the frames run, so the two lie close together).
  ASSERT_TRUE(TimeManager::instance->isDateTimeInited());
  EXPECT_LT(std::abs(TimeManager::instance->getDateTime().secondsSince(engine::Time::localNow())), 300.0);
}

TEST_F(EndToEndTest, ALostReplyIsResentAndStoredOnce) {
  startServer({"--drop-replies", "/report_booking=1"});
  if (IsSkipped() || HasFatalFailure()) return;
  startGame();
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 300));
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(50, BookingEventType::LEVEL_TRY, ""));
  ASSERT_TRUE(
      app->runUntil([&] { return gameCount("SELECT COUNT(*) FROM t_booking WHERE server_id > 0") == 1; }, 1500));
  EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, "BookingController.ReportBookingIfHave Web Error: ").size(),
            1u);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Info, "ReportBookingIfHave: ").size(), 2u);
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM bookings"), 1);
  EXPECT_EQ(gameCount("SELECT server_id FROM t_booking"), serverCount("SELECT id FROM bookings"));
}

// A data directory restored from a copy made after the login: the rows it
// writes carry the same uid, device and local ids as rows the server already
// has, with other values. The server refuses each of those with 409; they are
// set aside with the reason and every later row of both logs reaches it.
TEST_F(EndToEndTest, RowsResentWithOtherValuesAreSetAsideAndTheRestSync) {
  startServer();
  if (IsSkipped() || HasFatalFailure()) return;
  startGame();
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 300));
  app.reset();
  test_support::TempDir copy;
  std::filesystem::copy(gameDir.path(), copy.path(), std::filesystem::copy_options::recursive |
                                                         std::filesystem::copy_options::overwrite_existing);
  auto allSent = [this] {
    return gameCount("SELECT COUNT(*) FROM t_booking WHERE server_id = 0 AND refused = ''") == 0 &&
           gameCount("SELECT COUNT(*) FROM t_level_try WHERE refused = ''") == 0;
  };
  // The first life of the directory: two ledger rows and one attempt reach the server.
  startGame();
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 300));
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(10, BookingEventType::LEVEL_TRY, "first life"));
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(20, BookingEventType::LEVEL_TRY, "first life"));
  playAttempt(101);
  ASSERT_TRUE(app->runUntil(allSent, 3000));
  app.reset();

  // The copy comes back and writes rows of its own under the same ids, and more.
  std::filesystem::remove_all(gameDir.path() / "velkan-wal");
  for (const char* name : {"velkan", "velkan-closed"}) {
    std::filesystem::copy_file(copy.path() / name, gameDir.path() / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  startGame();
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 300));
  for (int delta : {7, 8, 9, 11}) ASSERT_TRUE(DataPlayer::getInstance().AddCoin(delta, BookingEventType::LEVEL_TRY, "copy"));
  playAttempt(102);
  playAttempt(103);
  ASSERT_TRUE(app->runUntil(allSent, 6000));

  SQLite::Statement refused(DBController::con(), "SELECT id, refused FROM t_booking WHERE refused <> '' ORDER BY id");
  std::vector<std::int64_t> refusedIds;
  while (refused.executeStep()) {
    refusedIds.push_back(refused.getColumn(0).getInt64());
    EXPECT_EQ(refused.getColumn(1).getString(), "HTTP 409: row stored with other values");
  }
  EXPECT_EQ(refusedIds, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(gameCount("SELECT COUNT(*) FROM t_booking WHERE id IN (3, 4) AND server_id > 0"), 2);
  EXPECT_EQ(gameCount("SELECT COUNT(*) FROM t_level_try WHERE refused <> ''"), 1);
  EXPECT_EQ(gameCount("SELECT level FROM t_level_try"), 102) << "the attempt under the taken id is kept";
  // The server keeps the first life's values and took the rest.
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM bookings"), 4);
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM bookings WHERE note = 'first life'"), 2);
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM levels"), 2);
  EXPECT_EQ(BookingController::instance->refusedThisRun(), 3);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Warning,
                             "BookingController.ReportBookingIfHave row 1 set aside: HTTP 409: row stored with other "
                             "values (1 refused this run)")
                .size(),
            1u);
}

// The server lost the player (its user and device rows are gone, as after a
// reset): the next upload is refused with 401, the game logs in again, gets a
// new uid, and the rows not sent yet go under it and reach the server.
TEST_F(EndToEndTest, APlayerTheServerForgotLogsInAgainAndHisRowsFollow) {
  startServer();
  if (IsSkipped() || HasFatalFailure()) return;
  startGame();
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 300));
  const std::int64_t before = DataPlayer::getInstance().Uid();
  {
    SQLite::Database db(server->databasePath().string(), SQLite::OPEN_READWRITE, 5000);  // waits for the server
    db.exec("DELETE FROM devices; DELETE FROM users");
  }
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(10, BookingEventType::LEVEL_TRY, "after the reset"));
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(20, BookingEventType::LEVEL_TRY, "after the reset"));
  playAttempt(101);
  ASSERT_TRUE(app->runUntil(
      [this] {
        return gameCount("SELECT COUNT(*) FROM t_booking WHERE server_id = 0") == 0 &&
               gameCount("SELECT COUNT(*) FROM t_level_try") == 0;
      },
      6000));
  const std::int64_t after = DataPlayer::getInstance().Uid();
  EXPECT_NE(after, before);
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM bookings WHERE uid = " + std::to_string(after)), 2);
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM levels WHERE uid = " + std::to_string(after)), 1);
  EXPECT_EQ(gameCount("SELECT COUNT(*) FROM t_booking WHERE refused <> ''"), 0);
  EXPECT_GE(log.startingWith(engine::LogLevel::Warning, "BookingController.ReportBookingIfHave refused: HTTP 401")
                .size(),
            1u);
  EXPECT_TRUE(BookingController::instance->loginProblem().empty());
}

// The server still knows the uid but neither this device nor its token: the
// login itself is refused. The player is told, and nothing is sent again.
TEST_F(EndToEndTest, ALoginTheServerRefusesStopsTheUploadsAndTellsThePlayer) {
  startServer();
  if (IsSkipped() || HasFatalFailure()) return;
  startGame();
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 300));
  {
    SQLite::Database db(server->databasePath().string(), SQLite::OPEN_READWRITE, 5000);  // waits for the server
    db.exec("UPDATE devices SET device_key = 'another device', token_hash = 'another token'");
  }
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(10, BookingEventType::LEVEL_TRY, "kept"));
  ASSERT_TRUE(app->runUntil([] { return !BookingController::instance->loginProblem().empty(); }, 3000));
  EXPECT_EQ(ProfileController::instance->loginRefusal(), "HTTP 401: token required");
  app->runFrames(5);
  ASSERT_NE(app->findByName("MessageDialog"), nullptr) << "the player is told";
  const std::size_t uploads = log.startingWith(engine::LogLevel::Info, "ReportBookingIfHave: ").size();
  app->runFrames(60 * 120);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Info, "ReportBookingIfHave: ").size(), uploads) << "no silent retries";
  EXPECT_EQ(gameCount("SELECT COUNT(*) FROM t_booking WHERE note = 'kept' AND server_id = 0"), 1);
}

// One row checksum, two sides: the game's own audit of its ledger (LedgerSummary) and the
// server's check of the fields it receives read every row of one table alike, the edges of
// the checksum text included.
TEST_F(EndToEndTest, TheGameAndTheServerAgreeOnEveryRowsChecksum) {
  startServer();
  if (IsSkipped() || HasFatalFailure()) return;
  startGame();
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 300));
  struct Row {
    const char* what;
    std::int32_t event;
    std::int32_t type;
    std::int64_t delta;
    std::int64_t result;
    bool tampered;
  };
  const Row rows[] = {
      {"a revive that leaves nothing", 72, 1, -20, 0, false},
      {"a booster bought", 76, 1, -15, 85, false},
      {"a change of 0", 51, 2, 0, 1000, false},
      {"an event no name is known for", 99, 2, 5, 1005, false},
      {"no currency, the largest balance", 76, 0, 1, 2147483647, false},
      {"a balance past 32 bits", 76, 2, 1, 4294967296, false},
      {"a checksum changed after it was written", 76, 1, -1, 84, true},
      {"a checksum in lower case", 76, 1, -2, 82, true},
  };
  for (const Row& row : rows) ASSERT_TRUE(DataBooking::getInstance().Add(row.event, row.type, row.delta, row.result, row.what));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (!rows[i].tampered) continue;
    SQLite::Statement spoil(DBController::con(), i + 1 == std::size(rows)
                                                     ? "UPDATE t_booking SET checksum = lower(checksum) WHERE id = ?"
                                                     : "UPDATE t_booking SET checksum = 'A' || substr(checksum, 2) "
                                                       "WHERE id = ?");
    spoil.bind(1, static_cast<std::int64_t>(i + 1));
    spoil.exec();
  }
  ASSERT_TRUE(app->runUntil([this] { return gameCount("SELECT COUNT(*) FROM t_booking WHERE server_id = 0") == 0; },
                            6000));
  const LedgerSummary summary =
      LedgerSummary::read(DBController::con(), DataPlayer::getInstance().getNumGem(), DataPlayer::getInstance().getNumCoin());
  std::int64_t tampered = 0;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.what);
    tampered += row.tampered ? 1 : 0;
    SQLite::Statement stored(DBController::con(), "SELECT checksum FROM t_booking WHERE id = ?");
    stored.bind(1, static_cast<std::int64_t>(i + 1));
    ASSERT_TRUE(stored.executeStep());
    const bool gameSaysWhole =
        stored.getColumn(0).getString() == engine::sha1Hex(DataBooking::checksumText(row.event, row.type, row.delta, row.result));
    const std::int64_t serverSaysWhole =
        serverCount("SELECT checksum_ok FROM bookings WHERE local_id = " + std::to_string(i + 1));
    EXPECT_EQ(gameSaysWhole, !row.tampered);
    EXPECT_EQ(serverSaysWhole, row.tampered ? 0 : 1);
  }
  EXPECT_EQ(summary.badChecksums, tampered);
}

}  // namespace
}  // namespace velkan
