// SqlSession: one connection to the game server's database, whatever the
// engine behind it. Statements are written once, with "?" marks for their
// values, and every value is bound, never spliced into the text. Results
// come back as text (NULL as none), which both engines give alike.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velkan_server {

using SqlParam = std::variant<std::int64_t, std::string>;
using SqlParams = std::vector<SqlParam>;

// The values of one statement, in the order of its marks. (A function, not a
// braced list: GCC 12 warns falsely when copying variants out of one.)
template <class... Values>
SqlParams bound(Values&&... values) {
  SqlParams params;
  params.reserve(sizeof...(values));
  (params.emplace_back(std::forward<Values>(values)), ...);
  return params;
}

// The database cannot store (or be reached) for now: a full disk, a failed
// write, a lost server. Nothing of the statement or transaction is kept; the
// same request may succeed later. what() says why, in the operator's words.
class StorageUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SqlRow {
  std::vector<std::optional<std::string>> fields;
  // Field `i` read as a 64-bit integer (0 when NULL).
  std::int64_t integer(std::size_t i) const;
  const std::string& text(std::size_t i) const;
};
using SqlRows = std::vector<SqlRow>;

enum class SqlDialect { Sqlite, Postgres };

class SqlSession {
 public:
  virtual ~SqlSession() = default;

  virtual SqlDialect dialect() const = 0;
  // Runs one statement (prepared once per session and kept).
  virtual SqlRows run(std::string_view sql, const SqlParams& params) = 0;
  // Runs statements without values (schema migrations).
  virtual void script(const std::string& sql) = 0;
  // A write transaction: on SQLite it holds the file's write lock. A commit
  // that fails ends the transaction before it throws.
  virtual void begin() = 0;
  virtual void commit() = 0;
  // Ends the open transaction, if any, whatever it takes (on SQLite, a new
  // connection when its ROLLBACK fails); never throws.
  virtual void rollback() noexcept = 0;
  // False once the connection is lost; the pool then opens a new one.
  virtual bool healthy() const { return true; }
};

// begin() on construction; rollback() unless commit() was called, so the
// session is out of its transaction however the scope is left.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlSession& session) : session_(session) { session_.begin(); }
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  void commit();

 private:
  SqlSession& session_;
  bool done_ = false;
};

}  // namespace velkan_server
