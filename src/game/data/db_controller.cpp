#include "game/data/db_controller.h"

#include <stdexcept>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/singletons.h"
#include "game/data/data_achieve.h"
#include "game/data/data_booking.h"
#include "game/data/data_free_modes.h"
#include "game/data/data_heroes.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"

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

}  // namespace

DBController::DBController() = default;

DBController::~DBController() {
  cache_.clear();  // statements go before the connection they belong to
}

void DBController::awake() {
  if (instance == nullptr || instance->isDestroyed()) {
    const std::filesystem::path dataDir = app().dataDir();
    engine::Log::info("DBControlle.FirstInit " + dataDir.string());
    dbcon = std::make_unique<SQLite::Database>((dataDir / kFileName).string(),
                                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    dbcon->exec("PRAGMA journal_mode=WAL");
  }
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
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
  stmt.reset();
  stmt.clearBindings();
  return stmt;
}

void DBController::initTables() {
  DataPlayer::getInstance().initTables();
  DataAchieve::getInstance().initTables();
  DataHeroes::getInstance().initTables();
  DataLevels::getInstance().initTables();
  DataFreeModes::getInstance().initTables();
  DataItems::getInstance().initTables();
  DataBooking::getInstance().initTables();
  DataLevelsTry::getInstance().initTables();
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

void DBController::addColumnIfNotExists(std::string_view table, std::string_view column,
                                        std::string_view type) {
  if (isColumnExists(table, column)) return;
  requireIdentifier(column);
  getCon().exec("ALTER TABLE " + std::string(table) + " ADD COLUMN " + std::string(column) + " " +
                std::string(type));
}

}  // namespace velkan
