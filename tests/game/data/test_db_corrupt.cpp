// A player database the controller cannot trust: damage anywhere in the file (deep in a
// table, in an index, in the schema) stops the start-up with one error naming the file and
// leaves it byte for byte as it was; files that only look odd (empty, a live write-ahead log,
// a rollback journal left by a crash) open with their rows; a path that cannot be opened at
// all stops the start-up the same way instead of leaving the game without a controller. The
// walk over every page runs for any file the game's last clean close did not leave as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "data_fixture.h"
#include "engine/log_capture.h"
#include "game/data/clean_close.h"
#include "game/data/data_booking.h"
#include "game/data/data_player.h"

#include <SQLiteCpp/Transaction.h>

namespace velkan::testing {
namespace {

using test_support::readFile;
using test_support::writeFile;

// The number of some page of `tree` (a table or index name), read from a sound file.
int64_t pageOf(const std::filesystem::path& file, const std::string& tree, const std::string& type) {
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  SQLite::Statement pages(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = ? ORDER BY pageno");
  pages.bind(1, tree);
  pages.bind(2, type);
  std::vector<int64_t> found;
  while (pages.executeStep()) found.push_back(pages.getColumn(0).getInt64());
  if (found.empty()) throw std::runtime_error("no " + type + " page in " + tree);
  return found[found.size() / 2];
}

std::string overwritePage(std::string bytes, int64_t page, char fill) {
  const std::size_t size = 4096;
  for (std::size_t i = 0; i < size; ++i) bytes[static_cast<std::size_t>(page - 1) * size + i] = fill;
  return bytes;
}

// The file's bytes once another program dropped `table` (and set the schema version).
std::string dropped(const std::filesystem::path& file, const std::string& table, int schemaVersion = 1) {
  {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    db.exec("DROP TABLE " + table);
    db.exec("PRAGMA user_version = " + std::to_string(schemaVersion));
  }
  return readFile(file);
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

class DamagedDatabase : public DataFixture {
 protected:
  // A played database: the record and two thousand ledger rows (a tree of many leaf pages),
  // written in one transaction.
  void play() {
    startUp();
    {
      SQLite::Transaction fill(db());
      SQLite::Statement row(db(),
                            "INSERT INTO t_booking (event, type, delta, result, version, checksum) "
                            "VALUES (76, 1, 1, ?, '0.1.0', 'A1F87946B6491B2C706DFEBBCC1E84E69170D13F')");
      for (int i = 0; i < 2000; ++i) {
        row.reset();
        row.bind(1, 1001 + i);
        row.exec();
      }
      fill.commit();
    }
    close();
  }
  std::filesystem::path file() const { return dir_ / DBController::kFileName; }

  // Opens the App on the spoiled file and checks that the start-up stopped there.
  void expectStoppedNamingTheFile(const std::string& advice) {
    engine::LogCapture log;
    open();
    EXPECT_TRUE(app_->quitRequested());
    EXPECT_EQ(app_->run(1), 1);
    ASSERT_NE(DBController::instance, nullptr);
    EXPECT_FALSE(DBController::instance->isOpen());
    EXPECT_THROW(DBController::con(), std::logic_error);
    EXPECT_THROW(DataPlayer::getInstance().initTables(), std::logic_error);
    const auto errors = log.texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(advice), std::string::npos) << errors[0];
  }
};

struct DamageCase {
  const char* name;
  std::function<std::string(const std::string& sound, const std::filesystem::path& file)> spoil;
};

const DamageCase kDamage[] = {
    // Only a walk over every page finds this: the schema and the tree's root are intact.
    {"LedgerLeafPageOverwritten",
     [](const std::string& sound, const std::filesystem::path& file) {
       return overwritePage(sound, pageOf(file, "t_booking", "leaf"), '\x5A');
     }},
    {"LedgerLeafPageZeroed",
     [](const std::string& sound, const std::filesystem::path& file) {
       return overwritePage(sound, pageOf(file, "t_booking", "leaf"), '\0');
     }},
    // The player record's unique-name index, a tree that no table scan reads.
    {"RecordIndexOverwritten",
     [](const std::string& sound, const std::filesystem::path& file) {
       return overwritePage(sound, pageOf(file, "sqlite_autoindex_t_player_1", "leaf"), '\x33');
     }},
    {"SchemaPageOverwritten",
     [](const std::string& sound, const std::filesystem::path&) {
       std::string bad = sound;
       for (std::size_t i = 100; i < 4096; ++i) bad[i] = static_cast<char>(0xC3 ^ (i & 0x7F));
       return bad;
     }},
    // Every page still reads, but the free pages are no longer listed anywhere.
    {"FreePagesLost",
     [](const std::string&, const std::filesystem::path& file) {
       {
         SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
         db.exec("DELETE FROM t_booking WHERE id > 100");
       }
       std::string bad = readFile(file);
       for (std::size_t i = 32; i < 40; ++i) bad[i] = '\0';
       return bad;
     }},
    // 40 bytes changed inside a ledger leaf: its header and type byte are intact, so every
    // page still reads as a b-tree page; only SQLite's check of the cells finds it.
    {"FortyBytesChangedInALedgerLeaf",
     [](const std::string& sound, const std::filesystem::path& file) {
       std::string bad = sound;
       const std::size_t at = static_cast<std::size_t>(pageOf(file, "t_booking", "leaf") - 1) * 4096 + 500;
       for (std::size_t i = at; i < at + 40; ++i) bad[i] = static_cast<char>(bad[i] ^ 0x5A);
       return bad;
     }},
    // Tables another program dropped: the file once had them, so they are lost, not new.
    {"LedgerDropped", [](const std::string&, const std::filesystem::path& file) { return dropped(file, "t_booking"); }},
    {"AttemptLogDropped",
     [](const std::string&, const std::filesystem::path& file) { return dropped(file, "t_level_try"); }},
    {"LedgerDroppedFromAFileWithoutSchemaVersion",
     [](const std::string&, const std::filesystem::path& file) { return dropped(file, "t_booking", 0); }},
    {"CutAtAPageBoundary",
     [](const std::string& sound, const std::filesystem::path&) {
       return sound.substr(0, sound.size() / 2 / 4096 * 4096);
     }},
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedDatabaseCases : public DamagedDatabase, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDatabaseCases, StopsTheStartUpAndLeavesTheFileAsItWas) {
  play();
  const std::string sound = readFile(file());
  ASSERT_GT(sound.size(), 20u * 4096u);
  const std::string bad = GetParam().spoil(sound, file());
  writeFile(file(), bad);
  expectStoppedNamingTheFile("is damaged or is not a database");
  close();
  EXPECT_TRUE(readFile(file()) == bad) << "the damaged file was changed";
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedDatabaseCases, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(DamagedDatabase, APathThatCannotBeOpenedStopsTheStartUpToo) {
  close();
  std::filesystem::remove(file());
  std::filesystem::create_directory(file());
  expectStoppedNamingTheFile("cannot open the player database");
}

using SoundDatabase = DamagedDatabase;

TEST_F(SoundDatabase, AnEmptyFileIsANewDatabase) {
  close();
  writeFile(file(), "");
  open();
  EXPECT_FALSE(app_->quitRequested());
  startUp();
  EXPECT_EQ(DataPlayer::getInstance().getNumCoin(), 1000);
}

// The other side of the lost-table rule: a file from before the schema version was kept may
// lack a table other than the ledger (a later version added it); it is made at the start-up.
TEST_F(SoundDatabase, AnOldFileWithoutSchemaVersionGainsATableItNeverHad) {
  play();
  dropped(file(), "t_hero_upgrade", 0);
  open();
  EXPECT_FALSE(app_->quitRequested());
  startUp();
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 't_hero_upgrade'"), 1);
  EXPECT_EQ(count("PRAGMA user_version"), DBController::kSchemaVersion);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), 2000);
}

// A file made elsewhere with self-vacuuming on has pages in no tree, and is no damage.
TEST_F(SoundDatabase, ASelfVacuumingFileOpens) {
  close();
  std::filesystem::remove(file());
  {
    SQLite::Database db(file().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA auto_vacuum=FULL");
    db.exec("CREATE TABLE notes (text)");
  }
  open();
  startUp();
  close();
  open();
  EXPECT_FALSE(app_->quitRequested());
  startUp();
  EXPECT_EQ(DataPlayer::getInstance().getNumCoin(), 1000);
}

// A copy of the file and its write-ahead log taken while the game still had them open, as
// a killed game leaves them: the rows only in the log are there after the check.
TEST_F(SoundDatabase, RowsOnlyInALiveWriteAheadLogSurviveTheCheck) {
  startUp();
  test_support::TempDir crashed;
  for (int i = 0; i < 25; ++i) DataPlayer::getInstance().AddCoin(2, BookingEventType::BOOSTER_BUY, "");
  ASSERT_GT(std::filesystem::file_size(dir_ / "velkan-wal"), 0u);
  for (const char* name : {"velkan", "velkan-wal"}) std::filesystem::copy_file(dir_ / name, crashed / name);
  close();
  for (const char* name : {"velkan", "velkan-wal"}) {
    std::filesystem::copy_file(crashed / name, dir_ / name, std::filesystem::copy_options::overwrite_existing);
  }
  open();
  EXPECT_FALSE(app_->quitRequested());
  startUp();
  EXPECT_EQ(DataPlayer::getInstance().getNumCoin(), 1050);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), 25);
}

// A file written in rollback-journal mode, copied with its journal halfway through a change
// that had already spilled into the file: the read-only check cannot undo it, so the
// controller's own connection rolls it back and the file is checked again.
TEST_F(SoundDatabase, AHalfWrittenChangeWithItsRollbackJournalIsUndone) {
  play();
  test_support::TempDir crashed;
  {
    SQLite::Database db(file().string(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA journal_mode=DELETE");
    db.exec("PRAGMA synchronous=OFF");
    db.exec("PRAGMA cache_size=2");
    db.exec("BEGIN");
    db.exec("UPDATE t_booking SET note = 'half done ' || hex(randomblob(40))");
    for (const char* name : {"velkan", "velkan-journal"}) std::filesystem::copy_file(dir_ / name, crashed / name);
    db.exec("ROLLBACK");
  }
  ASSERT_GT(std::filesystem::file_size(crashed / "velkan-journal"), 0u);
  for (const char* name : {"velkan", "velkan-journal"}) {
    std::filesystem::copy_file(crashed / name, dir_ / name, std::filesystem::copy_options::overwrite_existing);
  }
  engine::LogCapture log;
  open();
  EXPECT_FALSE(app_->quitRequested()) << joinedLines(log.texts(engine::LogLevel::Error));
  startUp();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), 2000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE note LIKE 'half done%'"), 0);
  EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
}

// What the previous run left, and whether the next start-up walks every page.
class PageWalk : public DamagedDatabase {
 public:
  using DamagedDatabase::file;
  // The files a killed game leaves: the database and its log as they were while it ran, and
  // no record of a clean close.
  void kill() {
    open();
    startUp();
    DataPlayer::getInstance().AddCoin(2, BookingEventType::BOOSTER_BUY, "");
    const std::string database = readFile(file());
    const std::string log = readFile(dir_ / "velkan-wal");
    ASSERT_GT(log.size(), 0u);
    close();
    writeFile(file(), database);
    writeFile(dir_ / "velkan-wal", log);
    std::filesystem::remove(cleanCloseRecord(file()));
  }
  void writeWithAnotherProgram() {
    SQLite::Database other(file().string(), SQLite::OPEN_READWRITE);
    other.exec("UPDATE t_booking SET note = 'edited' WHERE id = 7");
  }
  // The same bytes in another file put in its place.
  void copyOverItself() {
    const std::string bytes = readFile(file());
    std::filesystem::remove(file());
    writeFile(file(), bytes);
  }
  void spoilRecord() { writeFile(cleanCloseRecord(file()), "velkan-closed 1\n0 0 0 0.0 0.0\n"); }
};

struct WalkCase {
  const char* name;
  std::function<void(PageWalk&)> leave;
  bool walks;
  int64_t ledgerRows;  // after the start-up: a killed game's last change is in its log
};

const WalkCase kWalk[] = {
    {"ClosedCleanly", [](PageWalk&) {}, false, 2000},
    {"Killed", [](PageWalk& t) { t.kill(); }, true, 2001},
    {"WrittenByAnotherProgram", [](PageWalk& t) { t.writeWithAnotherProgram(); }, true, 2000},
    {"SameBytesInAnotherFile", [](PageWalk& t) { t.copyOverItself(); }, true, 2000},
    {"RecordSpoilt", [](PageWalk& t) { t.spoilRecord(); }, true, 2000},
    {"RecordLost", [](PageWalk& t) { std::filesystem::remove(cleanCloseRecord(t.file())); }, true, 2000},
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class PageWalkCases : public PageWalk, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PageWalkCases, RunsForEveryFileTheLastCleanCloseDidNotLeave) {
  play();
  ASSERT_TRUE(std::filesystem::exists(cleanCloseRecord(file())));
  GetParam().leave(*this);
  open();
  ASSERT_FALSE(app_->quitRequested());
  EXPECT_EQ(DBController::instance->walkedEveryPage(), GetParam().walks);
  // While the game runs the file counts as open: a crash now leaves no record.
  EXPECT_FALSE(std::filesystem::exists(cleanCloseRecord(file())));
  startUp();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), GetParam().ledgerRows);
  close();
  EXPECT_TRUE(std::filesystem::exists(cleanCloseRecord(file())));
  open();
  EXPECT_FALSE(DBController::instance->walkedEveryPage()) << "not walked again after its own clean close";
}

INSTANTIATE_TEST_SUITE_P(Table, PageWalkCases, ::testing::ValuesIn(kWalk),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// Damage deep in a table after a crash: the walk finds it, and the file and its log are left.
TEST_F(PageWalk, DamageAfterAKillStopsTheStartUpAndLeavesTheFiles) {
  play();
  const int64_t leaf = pageOf(file(), "t_booking", "leaf");
  kill();
  const std::string bad = overwritePage(readFile(file()), leaf, '\x5A');
  writeFile(file(), bad);
  const std::string log = readFile(dir_ / "velkan-wal");
  expectStoppedNamingTheFile("is damaged or is not a database");
  close();
  EXPECT_TRUE(readFile(file()) == bad) << "the damaged file was changed";
  EXPECT_TRUE(readFile(dir_ / "velkan-wal") == log) << "its log was changed";
  EXPECT_FALSE(std::filesystem::exists(cleanCloseRecord(file())));
}

}  // namespace
}  // namespace velkan::testing
