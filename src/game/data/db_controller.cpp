#include "game/data/db_controller.h"

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <filesystem>
#include <system_error>

#include <sqlite3.h>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/singletons.h"
#include "engine/storage_sync.h"
#include "game/data/clean_close.h"
#include "game/data/data_achieve.h"
#include "game/data/data_booking.h"
#include "game/data/data_free_modes.h"
#include "game/data/data_heroes.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/data/db_transaction.h"

namespace velkan {

namespace {

// Table and column names cannot be bound; the stores pass fixed names, and anything else is
// refused rather than pasted into a statement.
void requireIdentifier(std::string_view name) {
  bool ok = !name.empty();
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) ok = false;
  }
  if (!ok) throw std::invalid_argument("DBController: not a plain SQL name: " + std::string(name));
}

bool isDamage(int sqliteCode) {
  const int primary = sqliteCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Below this much free space a failed open is put down to the full disk:
// SQLite reports a full disk while it makes the write-ahead log's files as a
// plain "disk I/O error".
constexpr std::uintmax_t kFullDiskBytes = 256 * 1024;

// "the disk is full (N bytes free in FOLDER)" when the failure is a full
// disk, else empty.
std::string diskFullText(int sqliteCode, const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::space_info space = std::filesystem::space(folder.empty() ? "." : folder, ec);
  const bool full = (sqliteCode & 0xff) == SQLITE_FULL || (!ec && space.available < kFullDiskBytes);
  if (!full) return {};
  return "the disk is full (" + (ec ? std::string("no free space") : std::to_string(space.available) + " bytes free") +
         " in " + folder.string() + ")";
}

// SQLite's own check of every page (PRAGMA quick_check): each b-tree's pages, cells, free
// space and rowid order, the free list, and that every page is used once. What is wrong (its
// first lines), or nothing.
std::optional<std::string> quickCheck(SQLite::Database& db) {
  constexpr int kLinesShown = 3;
  SQLite::Statement check(db, "PRAGMA quick_check(" + std::to_string(kLinesShown) + ")");
  std::string verdict;
  while (check.executeStep()) {
    std::string line = check.getColumn(0).getString();
    for (char& c : line) {
      if (c == '\n') c = ' ';
    }
    verdict += (verdict.empty() ? "" : "; ") + line;
  }
  if (verdict == "ok") return std::nullopt;
  return "quick_check: " + verdict;
}

// Every table the stores make at their first start-up. A file that has had them and lacks one
// now lost it to another program: recreating it empty would show the player an emptied ledger
// or log as if nothing had happened.
constexpr const char* kStoreTables[] = {"t_player", "t_achieve",  "t_hero",    "t_hero_upgrade",
                                        "t_level",  "t_item",     "t_booking", "t_level_try"};

std::optional<std::string> findLostTable(SQLite::Database& db) {
  const int64_t schemaVersion = db.execAndGet("PRAGMA user_version").getInt64();
  std::set<std::string> present;
  SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  while (tables.executeStep()) present.insert(tables.getColumn(0).getString());
  auto lost = [&](const char* table) -> std::optional<std::string> {
    if (present.count(table) != 0) return std::nullopt;
    return std::string("the table ") + table + " is missing, though the file had it (schema version " +
           std::to_string(schemaVersion) + ")";
  };
  if (schemaVersion >= DBController::kSchemaVersion) {
    for (const char* table : kStoreTables) {
      if (auto missing = lost(table)) return missing;
    }
    return std::nullopt;
  }
  // A file made before the schema version was kept: a player record proves that its first
  // start-up ran, and every version made the ledger beside it.
  if (present.count("t_player") != 0) return lost("t_booking");
  return std::nullopt;
}

// The schema, then every page when `walkPages`. Returns what is damaged, or nothing; errors
// other than damage (no access, a lock) are thrown.
std::optional<std::string> findDamage(SQLite::Database& db, bool walkPages) {
  try {
    db.exec("PRAGMA cell_size_check=ON");
    if (std::optional<std::string> lost = findLostTable(db)) return lost;
    if (!walkPages) return std::nullopt;
    return quickCheck(db);
  } catch (const SQLite::Exception& e) {
    if (isDamage(e.getErrorCode())) return std::string(e.what());
    throw;
  }
}

// Checks an existing file through a read-only connection that never checkpoints on close, so
// nothing is written into it, not even by a write-ahead log recovery. A rollback journal left
// by a crash cannot be undone read-only: `needsRollback` is set, and the caller checks the file
// again once its own connection has rolled the journal back.
std::optional<std::string> findDamage(const std::filesystem::path& file, bool walkPages, bool& needsRollback) {
  needsRollback = false;
  try {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Pages read through a read-only mapping, not copied: less time for the check.
    if (walkPages) db.exec("PRAGMA mmap_size=268435456");
    return findDamage(db, walkPages);
  } catch (const SQLite::Exception& e) {
    if (e.getExtendedErrorCode() != SQLITE_READONLY_ROLLBACK) throw;
    needsRollback = true;
    return std::nullopt;
  }
}

}  // namespace

DBController::DBController() = default;

DBController::~DBController() {
  cache_.clear();  // statements go before the connection they belong to
  if (!dbcon) return;
  dbcon.reset();  // the last connection: its log is checkpointed into the file and removed
  recordCleanClose(file_);
}

void DBController::awake() {
  if (instance == nullptr || instance->isDestroyed()) {
    const std::filesystem::path dataDir = app().dataDir();
    engine::Log::info("DBControlle.FirstInit " + dataDir.string());
    open(dataDir / kFileName);
  }
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

std::optional<std::string> DBController::check(const std::filesystem::path& file, bool& needsRollback) {
  needsRollback = false;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  walkedEveryPage_ = !closedCleanly(file);
  if (walkedEveryPage_) {
    engine::Log::info("DBController: " + file.string() +
                      " was not closed cleanly or changed since; checking every page");
  }
  // From here on the file counts as open: a crash leaves no record of a clean close.
  forgetCleanClose(file);
  return findDamage(file, walkedEveryPage_, needsRollback);
}

void DBController::open(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::optional<std::string> damage;
  try {
    bool needsRollback = false;
    damage = check(file, needsRollback);
    if (!damage) {
      auto db = std::make_unique<SQLite::Database>(name, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      // A rolled-back journal means a crash: every page is walked.
      if (needsRollback) {
        walkedEveryPage_ = true;
        damage = findDamage(*db, true);
      }
      if (!damage) {
        db->exec("PRAGMA journal_mode=WAL");
        // A small page cache: the player's database grows with every fight,
        // and SQLite's default cache (2 MB) would keep growing with it.
        db->exec("PRAGMA cache_size=-256");
        // Where files are saved after the fact (the browser), every commit asks for a save.
        sqlite3_commit_hook(db->getHandle(), [](void*) { engine::StorageSync::changed(); return 0; }, nullptr);
        dbcon = std::move(db);
        file_ = file;
        return;
      }
    }
  } catch (const SQLite::Exception& e) {
    if (const std::string full = diskFullText(e.getErrorCode(), file.parent_path()); !full.empty()) {
      engine::Log::error("DBController: cannot open the player database " + name + ": " + full + " (" + e.what() +
                         "); it was left as it is. Free some space on that disk, then start again.");
      app().quit(1);
      return;
    }
    if (!isDamage(e.getErrorCode())) {
      engine::Log::error("DBController: cannot open the player database " + name + " (" + e.what() +
                         "); it was left as it is. Check that it and its folder " + file.parent_path().string() +
                         " can be read and written and that no other copy of the game is running, then start again.");
      app().quit(1);
      return;
    }
    damage = e.what();
  }
  // Opening it for writing could add tables and default rows to a half-read file and show
  // the player an emptied record; the start-up stops here instead.
  engine::Log::error("DBController: the player database " + name + " is damaged or is not a database (" + *damage +
                     "); it was left as it is. To start over with a new player, move it out of " +
                     file.parent_path().string() + "; to keep the progress, put back a backup copy of it.");
  app().quit(1);
}

SQLite::Database& DBController::getCon() {
  if (!dbcon) throw std::logic_error("DBController: the database is not open");
  return *dbcon;
}

DBController& DBController::live() {
  if (instance == nullptr) throw std::logic_error("DBController: no database controller");
  return *instance;
}

SQLite::Database& DBController::con() {
  if (instance == nullptr) throw std::logic_error("DBController: no database controller");
  return instance->getCon();
}

SQLite::Statement& DBController::statement(const std::string& sql) {
  if (instance == nullptr) throw std::logic_error("DBController: no database controller");
  return instance->cached(sql);
}

SQLite::Statement& DBController::cached(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    it = cache_.emplace(sql, std::make_unique<SQLite::Statement>(getCon(), sql)).first;
  }
  SQLite::Statement& stmt = *it->second;
  // A statement whose last run failed (a full disk) reports that old error
  // on its reset; it is ready again all the same, and must not stay unusable
  // once the database takes writes again.
  stmt.tryReset();
  stmt.clearBindings();
  return stmt;
}

void DBController::initTables() {
  // One transaction: a crash half-way leaves no file that has some tables and not others.
  DbTransaction tx(getCon(), "init_tables");
  DataPlayer::getInstance().initTables();
  DataAchieve::getInstance().initTables();
  DataHeroes::getInstance().initTables();
  DataLevels::getInstance().initTables();
  DataFreeModes::getInstance().initTables();
  DataItems::getInstance().initTables();
  DataBooking::getInstance().initTables();
  DataLevelsTry::getInstance().initTables();
  // From now on a missing table is damage, not a first start.
  if (getCon().execAndGet("PRAGMA user_version").getInt64() < kSchemaVersion) {
    getCon().exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  }
  tx.commit();
}

bool DBController::isColumnExists(std::string_view table, std::string_view column) {
  requireIdentifier(table);
  SQLite::Statement query(getCon(), "PRAGMA table_info(" + std::string(table) + ")");
  while (query.executeStep()) {
    const std::string name = query.getColumn("name").getString();
    engine::Log::info(std::string(table) + " column " + name);
    if (name == column) return true;
  }
  return false;
}

void DBController::addColumnIfNotExists(std::string_view table, std::string_view column, std::string_view type) {
  if (isColumnExists(table, column)) return;
  requireIdentifier(column);
  getCon().exec("ALTER TABLE " + std::string(table) + " ADD COLUMN " + std::string(column) + " " + std::string(type));
}

}  // namespace velkan
