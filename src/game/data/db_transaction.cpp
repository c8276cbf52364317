/*
 * The constructors open a savepoint, commit() releases it, and the destructor undoes it if no
 * release succeeded. Each step goes through run(), which uses the controller's cached statements
 * when there is a controller and a direct exec otherwise.
 */
#include "game/data/db_transaction.h"

#include <SQLiteCpp/Statement.h>

#include "engine/log.h"
#include "game/data/db_controller.h"

namespace velkan {

DbTransaction::DbTransaction(SQLite::Database& db, std::string name) : db_(db), name_(std::move(name)) {
  run("SAVEPOINT " + name_);
}

DbTransaction::DbTransaction(DBController& controller, std::string name)
    : db_(controller.getCon()), controller_(&controller), name_(std::move(name)) {
  run("SAVEPOINT " + name_);
}

DbTransaction::~DbTransaction() {
  if (done_) return;
  try {
    // ROLLBACK TO undoes the writes but leaves the savepoint open; RELEASE then closes it.
    run("ROLLBACK TO " + name_);
    run("RELEASE " + name_);
  } catch (const std::exception& e) {
    engine::Log::error("DbTransaction: rollback of " + name_ + " failed: " + e.what());
  }
}

void DbTransaction::commit() {
  run("RELEASE " + name_);
  // Set only after RELEASE succeeded: if that throws, the destructor still rolls back.
  done_ = true;
}

void DbTransaction::run(const std::string& sql) {
  if (controller_ != nullptr) {
    SQLite::Statement& stmt = controller_->cached(sql);
    stmt.exec();
    stmt.reset();
  } else {
    db_.exec(sql);
  }
}

}  // namespace velkan
