/*
 * Checks the list of schema migrations and what running it does to a database. The list itself is
 * tested first, for its numbering and for the key column each SQL dialect gets; then it is run
 * twice on an empty SQLite file. The last test builds an old file by hand through SQLiteCpp,
 * closes it, and reopens it as a ServerDatabase, so that adoption is judged by the rows kept and
 * by a login through the ordinary interface.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include "server/schema_migrations.h"
#include "server/server_database.h"
#include "server/sqlite_session.h"
#include "server_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkan_server {
namespace {

TEST(SchemaMigrationsTest, NumberedInOrderWithTheDialectsKey) {
  const auto& migrations = schemaMigrations();
  // An assertion, because migrations[0] is read below and an empty list must stop the test first.
  ASSERT_GE(migrations.size(), 2u);
  // Versions run from 1 without gaps or repeats: index 0 holds version 1, index 1 version 2.
  for (std::size_t i = 0; i < migrations.size(); ++i) EXPECT_EQ(migrations[i].version, static_cast<int>(i) + 1);
  std::string sqlite = migrationSql(migrations[0], SqlDialect::Sqlite);
  std::string postgres = migrationSql(migrations[0], SqlDialect::Postgres);
  // The marker stands where the dialects differ; left in place it would reach the database as
  // broken SQL.
  EXPECT_EQ(sqlite.find("@ID@"), std::string::npos);
  EXPECT_NE(sqlite.find("uid INTEGER PRIMARY KEY AUTOINCREMENT"), std::string::npos);
  EXPECT_NE(postgres.find("uid BIGSERIAL PRIMARY KEY"), std::string::npos);
}

TEST(SchemaMigrationsTest, RunEachOnce) {
  test_support::TempDir dir;
  SqliteSession session((dir / "s.db").string(), std::make_shared<std::mutex>());
  // migrate returns how many steps it ran: the full list on a new file, then none, since the file
  // remembers what was applied.
  EXPECT_EQ(migrate(session), static_cast<int>(schemaMigrations().size()));
  EXPECT_EQ(migrate(session), 0);
}

// A database file of the server from before the schema was versioned: its
// rows stay, and attempts gain their row identity.
TEST(SchemaMigrationsTest, AdoptAnUnversionedDatabaseFile) {
  test_support::TempDir dir;
  const std::string path = (dir / "old.db").string();
  {
    // The inner scope closes this connection before ServerDatabase opens the same file.
    SQLite::Database old(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    old.exec(
        "CREATE TABLE users (uid INTEGER PRIMARY KEY AUTOINCREMENT, uname TEXT NOT NULL DEFAULT '', "
        "avatar INTEGER NOT NULL DEFAULT 0, gem INTEGER NOT NULL DEFAULT 0, charge_gem INTEGER NOT NULL DEFAULT 0, "
        "coin INTEGER NOT NULL DEFAULT 0, create_time TEXT NOT NULL, snapshot_time TEXT NOT NULL DEFAULT '')");
    old.exec(
        "CREATE TABLE devices (did INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
        "device_key TEXT NOT NULL, model TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL, "
        "ver TEXT NOT NULL, last_login TEXT NOT NULL, UNIQUE (uid, device_key))");
    old.exec(
        "CREATE TABLE levels (id INTEGER PRIMARY KEY AUTOINCREMENT, \"uid\" INTEGER NOT NULL, \"level\" INTEGER "
        "NOT NULL, \"pass\" INTEGER NOT NULL, \"score\" INTEGER NOT NULL, \"boosters\" TEXT NOT NULL, \"inter_ad\" "
        "INTEGER NOT NULL, \"win_me\" INTEGER NOT NULL, \"win_op\" INTEGER NOT NULL, \"remain_hp\" INTEGER NOT NULL, "
        "\"revive_num\" INTEGER NOT NULL, \"revive_ad\" INTEGER NOT NULL, \"revive_gem\" INTEGER NOT NULL, "
        "\"revive_cant\" INTEGER NOT NULL, \"start_time_local\" TEXT NOT NULL, \"end_time_local\" TEXT NOT NULL, "
        "\"start_time\" TEXT NOT NULL, \"end_time\" TEXT NOT NULL, \"ver\" TEXT NOT NULL, received TEXT NOT NULL)");
    // The first key handed out is 1, which the device and level rows below use as their uid.
    old.exec("INSERT INTO users (create_time) VALUES ('2019-05-01 08:00:00')");
    old.exec(
        "INSERT INTO devices (uid, device_key, model, width, height, ver, last_login) "
        "VALUES (1, 'dev', 'pc', 1, 1, '0.1.0', '2019-05-01 08:00:00')");
    // No columns are named, so the 20 values must follow the table's order exactly; a column added
    // above needs a value here.
    old.exec(
        "INSERT INTO levels VALUES (1, 1, 101, 3, 5, '', -1, 2, 1, 37, 0, 0, 0, 0, '2019-05-01 08:00:00', "
        "'2019-05-01 08:00:00', '2019-05-01 08:00:00', '2019-05-01 08:00:00', '0.1.0', '2019-05-01 08:00:00')");
  }
  // Opening the file is the only step taken: no separate call to migrate is made.
  ServerDatabase database(path);
  EXPECT_EQ(database.countRows("users"), 1);
  EXPECT_EQ(database.countRows("levels"), 1);
  // The device logs in as before, now with a token.
  std::vector<FieldValue> login{{ValueForm::Int64, 1, ""},  {ValueForm::Text, 0, "0.1.0"}, {ValueForm::Text, 0, "dev"},
                                {ValueForm::Text, 0, "pc"}, {ValueForm::Int32, 1, ""},     {ValueForm::Int32, 1, ""}};
  // The fields are positional, and the device key "dev" is the one stored above. No credentials
  // are passed, as the old file knew none.
  LoginOutcome outcome = database.login(login, std::nullopt, "2019-05-02 08:00:00");
  EXPECT_FALSE(outcome.refused);
  // Uid 1 shows that the stored device was recognised; a new user would have received another
  // number.
  EXPECT_EQ(outcome.uid, 1);
  EXPECT_TRUE(database.tokenMatches(1, outcome.token));
}

}  // namespace
}  // namespace velkan_server
