// ServerReply: a game-server reply body taken apart with the lookups every
// controller shares. A body that is not JSON, or not an object, has no
// members. Reading rules:
//   integer   - a JSON number or a text holding a decimal number, truncated
//               toward zero and limited to the 32-bit (or 64-bit) range;
//               absent or unreadable is 0;
//   text      - a text as it is, any other value in its JSON form; absent or
//               null is no text;
//   truth     - false when absent or null; "true"/"false" in any case; any
//               other value is true exactly when its text is not empty (so a
//               number, also 0, is true).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkan {

class ServerReply {
 public:
  explicit ServerReply(std::string_view body);

  bool hasKey(std::string_view key) const;
  // The member, or nullptr when there is none.
  const nlohmann::json* member(std::string_view key) const;

  std::int32_t getInt(std::string_view key) const { return asInt(member(key)); }
  std::int64_t getInt64(std::string_view key) const { return asInt64(member(key)); }
  std::optional<std::string> getText(std::string_view key) const { return asText(member(key)); }
  bool getBool(std::string_view key) const { return asBool(member(key)); }

  static std::int32_t asInt(const nlohmann::json* value);
  static std::int64_t asInt64(const nlohmann::json* value);
  static std::optional<std::string> asText(const nlohmann::json* value);
  static bool asBool(const nlohmann::json* value);

  // The body without leading and trailing white space, as it is logged.
  static std::string trimmed(std::string_view body);

 private:
  nlohmann::json _root;
};

}  // namespace velkan
