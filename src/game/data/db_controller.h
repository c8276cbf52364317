// DBController: the long-lived owner of the one SQLite connection to the player's database
// (the file "velkan" in the data directory, WAL journal). It creates or migrates every table
// at start-up by asking each store in turn, and offers the column migration the ledger uses.
// Before the file is opened for writing it is checked through a read-only connection: a file
// that is damaged or not a database, that lost one of the stores' tables (a file whose schema
// version or player record shows that its first start-up made them all), or that cannot be
// opened at all, is left untouched, the start-up stops with one error line naming the file
// and what to do and a non-zero exit, and the controller stays without a connection (getCon()
// throws). The check reads the schema at every start-up; SQLite's own check of every page
// (quick_check) runs only when the file is not exactly as the game's last clean close left it
// (a crash, a write by anyone since, another file in its place: clean_close.h), so a large,
// healthy file costs its start-up no more than a small one. Later database errors are thrown
// as SQLite::Exception to the caller; nothing here catches them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "engine/component.h"

namespace velkan {

class DBController : public engine::Component {
 public:
  static inline DBController* instance = nullptr;
  static constexpr const char* kFileName = "velkan";
  // PRAGMA user_version once initTables() has made every store's table.
  static constexpr int64_t kSchemaVersion = 1;

  DBController();
  ~DBController() override;

  SQLite::Database& getCon();
  // False when the start-up found the file unusable and opened nothing.
  bool isOpen() const { return dbcon != nullptr; }
  // True when this start-up checked every page of an existing file (it was not closed cleanly
  // or changed since); false for a new file or one exactly as the last clean close left it.
  bool walkedEveryPage() const { return walkedEveryPage_; }
  // The shared connection of the live controller; throws std::logic_error when none is open.
  static SQLite::Database& con();
  // The live controller; throws std::logic_error when there is none.
  static DBController& live();

  // A prepared statement kept for the connection's life, reset and with bindings cleared.
  // For statements run often (ledger rows, balances); never hold one across another use.
  SQLite::Statement& cached(const std::string& sql);
  // cached() on the live controller; throws std::logic_error when none is open.
  static SQLite::Statement& statement(const std::string& sql);

  // Every store's table, in the order player record, achievements, heroes, level progress,
  // free mode, items, ledger, attempt log.
  void initTables();
  bool isColumnExists(std::string_view table, std::string_view column);
  void addColumnIfNotExists(std::string_view table, std::string_view column, std::string_view type);

 protected:
  void awake() override;

 private:
  // Opens the file at `file` for the run, or logs why it cannot and stops the start-up.
  void open(const std::filesystem::path& file);
  // The read-only check of an existing file (clean_close.h decides whether every page is
  // walked); what is damaged, or nothing. `needsRollback` as findDamage sets it.
  std::optional<std::string> check(const std::filesystem::path& file, bool& needsRollback);

  std::filesystem::path file_;
  bool walkedEveryPage_ = false;
  std::unique_ptr<SQLite::Database> dbcon;
  std::map<std::string, std::unique_ptr<SQLite::Statement>, std::less<>> cache_;
};

}  // namespace velkan
