/*
 * Brings a database up to the newest schema in one transaction: the highest recorded version is
 * read, and each later migration runs its script and then adds its own row.
 */
#include "server/schema_migrations.h"

#include "server/migrations.inc"

namespace velkan_server {

const std::vector<Migration>& schemaMigrations() { return kMigrations; }

std::string migrationSql(const Migration& migration, SqlDialect dialect) {
  const std::string key = dialect == SqlDialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
  std::string sql = migration.sql;
  // The search goes on after the inserted key, so replaced text is not scanned again.
  for (std::size_t at = sql.find("@ID@"); at != std::string::npos; at = sql.find("@ID@", at + key.size()))
    sql.replace(at, 4, key);
  return sql;
}

int migrate(SqlSession& session) {
  SqlTransaction transaction(session);
  // SQLite's write transaction already excludes other processes.
  if (session.dialect() == SqlDialect::Postgres) session.run("SELECT pg_advisory_xact_lock(872301)", {});
  session.script("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, name TEXT NOT NULL)");
  SqlRows done = session.run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {});
  const std::int64_t current = done.at(0).integer(0);
  int applied = 0;
  for (const Migration& migration : schemaMigrations()) {
    // Compared with the highest version only, so a new migration needs a higher number than those
    // recorded: with 3 recorded, 4 and 5 run and migrate() returns 2.
    if (migration.version <= current) continue;
    session.script(migrationSql(migration, session.dialect()));
    session.run("INSERT INTO schema_migrations (version, name) VALUES (?, ?)",
                bound(std::int64_t{migration.version}, std::string(migration.name)));
    ++applied;
  }
  transaction.commit();
  return applied;
}

}  // namespace velkan_server
