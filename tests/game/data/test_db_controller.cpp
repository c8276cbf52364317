// The database connection: the file, the eight tables, the ledger's column migrations and a
// second controller.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "engine/log_capture.h"

namespace velkan::testing {
namespace {

using DatabaseSchema = DataFixture;

TEST_F(DatabaseSchema, FirstStartCreatesTheFileAndTheEightTables) {
  EXPECT_TRUE(std::filesystem::exists(dir_ / "velkan"));
  // Opening makes the file but no tables yet. In LIKE the underscore matches any one character, so
  // this counts names that begin with t; SQLite's own tables begin with sqlite_ and stay out.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name LIKE 't_%'"), 0);
  DBController::instance->initTables();
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name IN ('t_player','t_achieve','t_hero',"
                  "'t_hero_upgrade','t_level','t_item','t_booking','t_level_try')"),
            8);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name='t_free_mode'"), 0);
  EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
  DBController::instance->initTables();  // a second start changes nothing
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name LIKE 't_%'"), 8);
}

TEST_F(DatabaseSchema, AnOldLedgerGainsItsThreeColumnsAndOldRowsReadTheDefaults) {
  // The ledger without uid, device and time_local, made before initTables() so that it finds the
  // table there and has to add them.
  db().exec(
      "CREATE TABLE t_booking (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, event INT, "
      "type INT, delta INT, result INT, note CHARACTER(128) DEFAULT '', time DATETIME DEFAULT '1970-01-01', "
      "version CHARACTER(16) NOT NULL, checksum CHARACTER(32))");
  db().exec("INSERT INTO t_booking (event, type, delta, result, version) VALUES (72, 1, -20, 0, '0.1')");
  DBController::instance->initTables();
  EXPECT_EQ(count("SELECT uid FROM t_booking"), 0);
  EXPECT_EQ(count("SELECT device FROM t_booking"), 0);
  EXPECT_EQ(text("SELECT time_local FROM t_booking"), "1970-01-01");
  // The old row keeps its values when the columns are added.
  EXPECT_EQ(count("SELECT delta FROM t_booking"), -20);
}

TEST_F(DatabaseSchema, ColumnQueriesLogEveryColumnTheyPass) {
  DBController::instance->initTables();
  EXPECT_TRUE(DBController::instance->isColumnExists("t_booking", "uid"));
  // Starts after the first query, so the lines below come from the second one alone.
  engine::LogCapture log;
  EXPECT_FALSE(DBController::instance->isColumnExists("t_item", "colour"));
  // A missing column is searched for to the end, so both columns of t_item are logged.
  EXPECT_EQ(log.texts(engine::LogLevel::Info), (std::vector<std::string>{"t_item column item", "t_item column num"}));
  EXPECT_THROW(DBController::instance->isColumnExists("t_item; DROP TABLE t_player", "x"), std::invalid_argument);
}

TEST_F(DatabaseSchema, ASecondControllerDestroysItselfAndLeavesTheConnection) {
  // Kept to show later that neither the connection nor the first controller was replaced.
  SQLite::Database* connection = &DBController::con();
  DBController* first = DBController::instance;
  engine::LogCapture log;
  engine::GameObject& later = app_->createObject("Later");
  later.addComponent<DBController>();
  // Marked as destroyed as soon as the component is added, before a frame runs.
  EXPECT_TRUE(later.isDestroyed());
  app_->runFrames(1);
  EXPECT_EQ(DBController::instance, first);
  EXPECT_EQ(&DBController::con(), connection);
  // The later controller did not log the line that the first one does on opening.
  EXPECT_TRUE(log.startingWith(engine::LogLevel::Info, "DBControlle.FirstInit").empty());
  // The connection still works after the frame that follows the later object's destruction.
  DBController::instance->initTables();
}

TEST_F(DatabaseSchema, TheFirstControllerLogsTheDataDirectory) {
  // The fixture has already opened once, before the capture, so the controller is opened again to
  // log inside it.
  close();
  engine::LogCapture log;
  open();
  EXPECT_TRUE(log.contains(engine::LogLevel::Info, "DBControlle.FirstInit " + dir_.path().string()));
}

}  // namespace
}  // namespace velkan::testing
