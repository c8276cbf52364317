// DbTransaction: a savepoint on the shared connection that is rolled back unless commit()
// is called, so a group of writes lands whole or not at all. Savepoints nest, so it also
// works inside a caller's own transaction. An outermost savepoint whose commit failed (a full
// disk) can leave SQLite inside an open transaction; the rollback then ends it, so the writes
// that follow are not silently held in a transaction that is never committed.
#pragma once

#include <string>

#include <SQLiteCpp/Database.h>

namespace velkan {

class DBController;

class DbTransaction {
 public:
  DbTransaction(SQLite::Database& db, std::string name);
  // The same on the controller's connection, with its three statements prepared once (for
  // transactions run often, such as a currency change).
  DbTransaction(DBController& controller, std::string name);
  ~DbTransaction();
  DbTransaction(const DbTransaction&) = delete;
  DbTransaction& operator=(const DbTransaction&) = delete;

  void commit();

 private:
  void run(const std::string& sql);

  SQLite::Database& db_;
  DBController* controller_ = nullptr;
  std::string name_;
  bool outermost_ = false;  // no transaction was open when it began
  bool done_ = false;
};

}  // namespace velkan
