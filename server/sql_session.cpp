/*
 * Reads result fields, which arrive as text, as numbers or strings, and ends a transaction scope
 * with a rollback unless its commit returned.
 */
#include "server/sql_session.h"

#include <charconv>
#include <stdexcept>

namespace velkan_server {

std::int64_t SqlRow::integer(std::size_t i) const {
  const std::optional<std::string>& field = fields.at(i);
  if (!field) return 0;
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(field->data(), field->data() + field->size(), value);
  // "12a" parses as 12 but stops before the end, so the end is checked too.
  if (ec != std::errc() || ptr != field->data() + field->size())
    throw std::runtime_error("database field is not an integer: " + *field);
  return value;
}

const std::string& SqlRow::text(std::size_t i) const {
  static const std::string kNone;
  const std::optional<std::string>& field = fields.at(i);
  return field ? *field : kNone;
}

SqlTransaction::~SqlTransaction() {
  if (!done_) session_.rollback();
}

void SqlTransaction::commit() {
  session_.commit();
  // Skipped when the commit throws, so the destructor still calls rollback().
  done_ = true;
}

}  // namespace velkan_server
