// DbTransaction: a savepoint on the shared connection that is rolled back unless commit()
// is called, so a group of writes lands whole or not at all. Savepoints nest, so it also
// works inside a caller's own transaction.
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
  bool done_ = false;
};

}  // namespace velkan
