/*
 * Runs SQL over one libpqxx connection and sorts its failures into those of a database that cannot
 * store for now and the rest. The calls share work_, the open transaction: begin() sets it,
 * commit() and rollback() take it away, and run() and script() test it to join the transaction or
 * work alone.
 */
#include "server/postgres_session.h"

namespace velkan_server {

namespace {

// Runs `work`, turning PostgreSQL's "cannot store for now" errors into StorageUnavailable.
template <typename Work>
auto postgresGuarded(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const pqxx::broken_connection&) {
    throw StorageUnavailable("the database cannot be reached");
  } catch (const pqxx::in_doubt_error&) {
    throw StorageUnavailable("the database's connection broke during a commit");
  } catch (const pqxx::sql_error& e) {
    // An SQLSTATE that storageProblem() does not list, such as a constraint violation, goes on as
    // the original pqxx exception.
    if (const char* problem = PostgresSession::storageProblem(e.sqlstate())) throw StorageUnavailable(problem);
    throw;
  }
}

}  // namespace

// 53100 has to be tested before its class 53, or a full disk would be reported as out of
// resources.
const char* PostgresSession::storageProblem(const std::string& sqlstate) {
  if (sqlstate == "53100") return "the database's disk is full";
  if (sqlstate.rfind("53", 0) == 0) return "the database is out of resources";
  if (sqlstate.rfind("57P", 0) == 0) return "the database is shutting down or starting";
  if (sqlstate.rfind("08", 0) == 0) return "the database cannot be reached";
  if (sqlstate == "58030") return "the database's disk cannot be written";
  return nullptr;
}

PostgresSession::PostgresSession(const std::string& uri)
    : connection_(postgresGuarded([&] { return pqxx::connection(uri); })) {}

// A "?" inside a quoted literal would be numbered too, so statements may use it for parameters
// only. "a = ? AND b = ?" becomes "a = $1 AND b = $2".
std::string PostgresSession::numberedMarks(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  for (char c : sql) {
    if (c == '?')
      out += "$" + std::to_string(next++);
    else
      out += c;
  }
  return out;
}

const std::string& PostgresSession::preparedName(std::string_view sql) {
  auto it = names_.find(std::string(sql));
  if (it != names_.end()) return it->second;
  // The names s0, s1 and so on follow the map's size, which only grows. The entry is added after
  // prepare() has succeeded, so a statement that failed is prepared anew next time.
  std::string name = "s" + std::to_string(names_.size());
  connection_.prepare(name, numberedMarks(sql));
  return names_.emplace(std::string(sql), std::move(name)).first->second;
}

SqlRows PostgresSession::run(std::string_view sql, const SqlParams& params) {
  return postgresGuarded([&] {
    const std::string& name = preparedName(sql);
    std::vector<std::string> values;
    values.reserve(params.size());
    for (const SqlParam& param : params) {
      if (const auto* number = std::get_if<std::int64_t>(&param))
        values.push_back(std::to_string(*number));
      else
        values.push_back(std::get<std::string>(param));
    }
    auto execute = [&](pqxx::transaction_base& tx) {
      return tx.exec_prepared(name, pqxx::prepare::make_dynamic_params(values));
    };
    pqxx::result result;
    if (work_) {
      result = execute(*work_);
    } else {
      // Without an open transaction the statement commits by itself.
      pqxx::nontransaction alone(connection_);
      result = execute(alone);
    }
    SqlRows rows;
    rows.reserve(result.size());
    for (const pqxx::row& source : result) {
      SqlRow row;
      row.fields.reserve(source.size());
      for (const pqxx::field& field : source) {
        if (field.is_null())
          row.fields.emplace_back(std::nullopt);
        else
          row.fields.emplace_back(field.c_str());
      }
      rows.push_back(std::move(row));
    }
    return rows;
  });
}

void PostgresSession::script(const std::string& sql) {
  postgresGuarded([&] {
    if (work_) {
      work_->exec(sql);
      return;
    }
    // A script of several statements gets a transaction of its own, so a failure midway leaves
    // none of them applied.
    pqxx::work tx(connection_);
    tx.exec(sql);
    tx.commit();
  });
}

void PostgresSession::begin() {
  postgresGuarded([&] { work_ = std::make_unique<pqxx::work>(connection_); });
}

void PostgresSession::commit() {
  // Needs a begin() before it. work_ is emptied first, so after a failed commit the session counts
  // as outside a transaction and rollback() does nothing.
  std::unique_ptr<pqxx::work> work = std::move(work_);
  // A commit that throws has ended the transaction (pqxx aborts it when it goes).
  postgresGuarded([&] { work->commit(); });
}

void PostgresSession::rollback() noexcept {
  if (!work_) return;
  std::unique_ptr<pqxx::work> work = std::move(work_);
  try {
    work->abort();
  } catch (...) {
    // The connection is gone with its transaction; healthy() now says so.
  }
}

}  // namespace velkan_server
