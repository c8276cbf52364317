// Fuzzes the server reply lookups every controller shares: the input is a
// reply body; every reading rule is applied to the keys the controllers ask
// for and to every member of the body and of its "user" object.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/network/server_reply.h"

namespace {

void readAll(const nlohmann::json* value) {
  using velkan::ServerReply;
  ServerReply::asInt(value);
  ServerReply::asInt64(value);
  ServerReply::asText(value);
  ServerReply::asBool(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  velkan::ServerReply::trimmed(body);
  velkan::ServerReply reply(body);
  for (const char* key : {"ret", "uid", "did", "id_in_server", "time", "lver", "fu", "showrank", "user", ""}) {
    if (reply.hasKey(key) != (reply.member(key) != nullptr)) __builtin_trap();
    reply.getInt(key);
    reply.getInt64(key);
    reply.getText(key);
    reply.getBool(key);
    readAll(reply.member(key));
  }
  if (const nlohmann::json* user = reply.member("user"); user != nullptr && user->is_object()) {
    for (const auto& item : user->items()) readAll(&item.value());
  }
  return 0;
}
