/*
 * Holds the tables that drive request parsing: a row gives the request key, its value form, the
 * column it is stored in and, for numbers, the accepted range. The request handlers pass a table
 * to readFields() and then find values by position, so the order of rows matters. The tables are
 * function-local statics, built once on first use even when several connection threads arrive
 * together.
 */
#include "server/endpoint_fields.h"

#include <cassert>
#include <cstring>

namespace velkan_server {

namespace {

using F = ValueForm;
// Lower bound for a field that may hold any 64-bit number, negative ones included.
constexpr std::int64_t kAny = INT64_MIN;
constexpr std::int64_t kTop = INT64_MAX;

}  // namespace

const std::vector<FieldRule>& loginFields() {
  // "uid" has to stay first: handleLogin() reads it as element 0 of the parsed values. "did" is
  // text here and goes to device_key, while the upload tables take a numeric "did".
  static const std::vector<FieldRule> kFields{
      {"uid", F::Int64, "uid", 0, kTop},     {"ver", F::Text, "ver"},
      {"did", F::Text, "device_key"},        {"model", F::Text, "model"},
      {"width", F::Int32, "width", 0, kTop}, {"height", F::Int32, "height", 0, kTop},
  };
  return kFields;
}

const std::vector<FieldRule>& snapshotFields() {
  static const std::vector<FieldRule> kFields{
      {"gem", F::Int64, "gem", 0, kTop},       {"charge_gem", F::Int32, "charge_gem", 0, kTop},
      {"coin", F::Int64, "coin", 0, kTop},     {"uname", F::Text, "uname"},
      {"avatar", F::Int32, "avatar", 0, kTop},
  };
  return kFields;
}

const std::vector<FieldRule>& bookingFields() {
  // "type" stops at 2, the last code moneyTypeName() has a name for. "delta" may be negative but
  // "result" may not. The quotes inside "time" and "sum" belong to the column names.
  static const std::vector<FieldRule> kFields{
      {"uid", F::Int64, "uid", 1, kTop},
      {"did", F::Int64, "did", 0, kTop},
      {"id", F::Int64, "local_id", 1, kTop},
      {"event", F::Int32, "event", 0, kTop},
      {"type", F::Int32, "type", 0, 2},
      {"delta", F::Int64, "delta", kAny, kTop},
      {"result", F::Int64, "result", 0, kTop},
      {"note", F::Text, "note"},
      {"time", F::Date, "\"time\""},
      {"timelocal", F::Date, "time_local"},
      {"sum", F::Text, "\"sum\""},
      {"ver", F::Text, "ver"},
  };
  return kFields;
}

const std::vector<FieldRule>& levelFields() {
  static const std::vector<FieldRule> kFields{
      {"uid", F::Int64, "uid", 1, kTop},
      {"did", F::Int64, "did", 0, kTop},
      {"id", F::Int64, "local_id", 1, kTop},
      {"level", F::Int32, "level", 0, kTop},
      {"pass", F::Int32, "pass", 0, kTop},
      {"score", F::Int32, "score", 0, kTop},
      {"boosters", F::Text, "boosters"},
      {"inter_ad", F::Int32, "inter_ad", -1, kTop},
      {"win_me", F::Int32, "win_me", 0, kTop},
      {"win_op", F::Int32, "win_op", 0, kTop},
      {"remain_hp", F::Int32, "remain_hp", 0, kTop},
      {"revive_num", F::Int32, "revive_num", 0, kTop},
      {"revive_ad", F::Int32, "revive_ad", 0, kTop},
      {"revive_gem", F::Int32, "revive_gem", 0, kTop},
      {"revive_cant", F::Int32, "revive_cant", 0, kTop},
      {"starttimelocal", F::Date, "start_time_local"},
      {"endtimelocal", F::Date, "end_time_local"},
      {"starttime", F::Date, "start_time"},
      {"endtime", F::Date, "end_time"},
      {"ver", F::Text, "ver"},
  };
  return kFields;
}

// Keys are compared as text, since equal strings may have different addresses. In bookingFields()
// "type" gives 4.
std::size_t fieldIndex(const std::vector<FieldRule>& rules, const char* key) {
  for (std::size_t i = 0; i < rules.size(); ++i)
    if (std::strcmp(rules[i].key, key) == 0) return i;
  assert(false && "unknown field key");
  // Reached when NDEBUG removes the assert: a miss then yields the first row.
  return 0;
}

}  // namespace velkan_server
