// PostgresSession: one libpqxx connection to a PostgreSQL database given by
// its connection URI. Statements are prepared on first use ("?" marks become
// $1, $2, ...) and run inside the open transaction, or alone. A full disk,
// a database out of resources or a lost or refused connection comes out as
// StorageUnavailable.
#pragma once

#include <pqxx/pqxx>

#include <memory>
#include <string>
#include <unordered_map>

#include "server/sql_session.h"

namespace velkan_server {

class PostgresSession : public SqlSession {
 public:
  explicit PostgresSession(const std::string& uri);

  SqlDialect dialect() const override { return SqlDialect::Postgres; }
  SqlRows run(std::string_view sql, const SqlParams& params) override;
  void script(const std::string& sql) override;
  void begin() override;
  void commit() override;
  void rollback() noexcept override;
  bool healthy() const override { return connection_.is_open(); }

  // The reason an SQLSTATE gives for not storing, or none when the code is
  // not one of a database that cannot store for now.
  static const char* storageProblem(const std::string& sqlstate);

  // "?" marks numbered as PostgreSQL wants them.
  static std::string numberedMarks(std::string_view sql);

 private:
  const std::string& preparedName(std::string_view sql);

  pqxx::connection connection_;
  std::unique_ptr<pqxx::work> work_;
  std::unordered_map<std::string, std::string> names_;
};

}  // namespace velkan_server
