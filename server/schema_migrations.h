// The schema migrations in server/migrations/, built into the program, run
// in order on start-up, each once, recorded in schema_migrations. Several
// processes starting at once on one PostgreSQL database take turns.
#pragma once

#include <string>
#include <vector>

#include "server/sql_session.h"

namespace velkan_server {

struct Migration {
  int version;
  const char* name;
  const char* sql;  // with @ID@ for the dialect's auto-numbered key
};

const std::vector<Migration>& schemaMigrations();
// The text of `migration` for `dialect`.
std::string migrationSql(const Migration& migration, SqlDialect dialect);
// Applies every migration the database has not seen; returns how many ran.
int migrate(SqlSession& session);

}  // namespace velkan_server
