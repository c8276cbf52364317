#include "game/data/db_transaction.h"

#include "engine/log.h"

namespace velkan {

DbTransaction::DbTransaction(SQLite::Database& db, std::string name) : db_(db), name_(std::move(name)) {
  db_.exec("SAVEPOINT " + name_);
}

DbTransaction::~DbTransaction() {
  if (done_) return;
  try {
    db_.exec("ROLLBACK TO " + name_);
    db_.exec("RELEASE " + name_);
  } catch (const std::exception& e) {
    engine::Log::error("DbTransaction: rollback of " + name_ + " failed: " + e.what());
  }
}

void DbTransaction::commit() {
  db_.exec("RELEASE " + name_);
  done_ = true;
}

}  // namespace velkan
