#include "server/endpoint_fields.h"

#include <cassert>
#include <cstring>

namespace velkan_server {

using F = ValueForm;

const std::vector<FieldRule>& loginFields() {
  static const std::vector<FieldRule> kFields{
      {"uid", F::Int64, "uid"},     {"ver", F::Text, "ver"},        {"did", F::Text, "device_key"},
      {"model", F::Text, "model"}, {"width", F::Int32, "width"}, {"height", F::Int32, "height"},
  };
  return kFields;
}

const std::vector<FieldRule>& snapshotFields() {
  static const std::vector<FieldRule> kFields{
      {"gem", F::Int64, "gem"},     {"charge_gem", F::Int32, "charge_gem"}, {"coin", F::Int64, "coin"},
      {"uname", F::Text, "uname"}, {"avatar", F::Int32, "avatar"},
  };
  return kFields;
}

const std::vector<FieldRule>& bookingFields() {
  static const std::vector<FieldRule> kFields{
      {"uid", F::Int64, "uid"},          {"did", F::Int64, "did"},     {"id", F::Int64, "local_id"},
      {"event", F::Int32, "event"},      {"type", F::Int32, "type"},   {"delta", F::Int64, "delta"},
      {"result", F::Int64, "result"},    {"note", F::Text, "note"},    {"time", F::Date, "time"},
      {"timelocal", F::Date, "time_local"}, {"sum", F::Text, "sum"},   {"ver", F::Text, "ver"},
  };
  return kFields;
}

const std::vector<FieldRule>& levelFields() {
  static const std::vector<FieldRule> kFields{
      {"uid", F::Int64, "uid"},
      {"level", F::Int32, "level"},
      {"pass", F::Int32, "pass"},
      {"score", F::Int32, "score"},
      {"boosters", F::Text, "boosters"},
      {"inter_ad", F::Int32, "inter_ad"},
      {"win_me", F::Int32, "win_me"},
      {"win_op", F::Int32, "win_op"},
      {"remain_hp", F::Int32, "remain_hp"},
      {"revive_num", F::Int32, "revive_num"},
      {"revive_ad", F::Int32, "revive_ad"},
      {"revive_gem", F::Int32, "revive_gem"},
      {"revive_cant", F::Int32, "revive_cant"},
      {"starttimelocal", F::Date, "start_time_local"},
      {"endtimelocal", F::Date, "end_time_local"},
      {"starttime", F::Date, "start_time"},
      {"endtime", F::Date, "end_time"},
      {"ver", F::Text, "ver"},
  };
  return kFields;
}

std::size_t fieldIndex(const std::vector<FieldRule>& rules, const char* key) {
  for (std::size_t i = 0; i < rules.size(); ++i)
    if (std::strcmp(rules[i].key, key) == 0) return i;
  assert(false && "unknown field key");
  return 0;
}

}  // namespace velkan_server
