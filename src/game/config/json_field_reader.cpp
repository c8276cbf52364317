/*
 * Reads single values out of parsed JSON, replacing whatever does not fit with 0, an empty text or
 * an empty array so that the caller can carry on. The keyed readers first ask has(), then convert
 * the value; readInt() leaves the conversion to toInt(). Problems go to the list the caller passed
 * in, which must outlive the reader because it is held by reference. A missing key is reported at
 * the object's path, a value of the wrong kind mostly at the path joined with the key.
 */
#include "game/config/json_field_reader.h"

#include <cmath>
#include <limits>

#include "base/decimal_text.h"

namespace velkan {

namespace {

// readArray() returns a reference, so its fallback needs static storage; a local array would be
// gone by the time the caller looked at it.
const nlohmann::json& emptyArray() {
  static const nlohmann::json kEmpty = nlohmann::json::array();
  return kEmpty;
}

std::string joinPath(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

// Surrounding spaces and tabs and one leading plus are dropped before parsing, so " +12 " is
// parsed as "12". On failure out keeps its old value.
bool parseNumberText(const std::string& text, double& out) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (begin == end) return false;
  if (*begin == '+') ++begin;
  const std::optional<double> number = base::parseDecimal(std::string_view(begin, static_cast<std::size_t>(end - begin)));
  if (!number) return false;
  out = *number;
  return true;
}

}  // namespace

bool JsonFieldReader::has(const nlohmann::json& obj, std::string_view key) const {
  // A null value counts as missing, so an optional key set to null gives the default without a
  // problem.
  return obj.is_object() && obj.contains(key) && !obj.at(key).is_null();
}

void JsonFieldReader::problem(const std::string& where, std::string message) {
  problems_.push_back(GameDataProblem{document_, where, std::move(message)});
}

int32_t JsonFieldReader::toInt(const nlohmann::json& value, const std::string& where) {
  double number = 0;
  if (value.is_number_integer()) {
    // Unsigned values are fetched as such because the largest 64-bit one, read as signed, would
    // become -1 and pass the range test below.
    if (value.is_number_unsigned()) {
      number = static_cast<double>(value.get<uint64_t>());
    } else {
      number = static_cast<double>(value.get<int64_t>());
    }
  } else if (value.is_number_float()) {
    number = value.get<double>();
  } else if (value.is_string()) {
    if (!parseNumberText(value.get<std::string>(), number)) {
      problem(where, "\"" + value.get<std::string>() + "\" is not a number");
      return 0;
    }
  } else if (value.is_boolean()) {
    return value.get<bool>() ? 1 : 0;
  } else {
    problem(where, std::string("expected an integer, found ") + value.type_name());
    return 0;
  }
  // Truncation comes before the range test, so 2147483647.9 is accepted as 2147483647 while
  // 2147483648 is reported and read as 0. A double holds both 32-bit limits exactly, and casting a
  // value beyond them would be undefined.
  number = std::trunc(number);
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
    problem(where, "number out of the 32-bit range");
    return 0;
  }
  return static_cast<int32_t>(number);
}

int32_t JsonFieldReader::readInt(const nlohmann::json& obj, std::string_view key, const std::string& where,
                                 bool required) {
  if (!has(obj, key)) {
    if (required) problem(where, "missing \"" + std::string(key) + "\"");
    return 0;
  }
  return toInt(obj.at(key), joinPath(where, key));
}

float JsonFieldReader::readFloat(const nlohmann::json& value, const std::string& where) {
  if (value.is_number()) return value.get<float>();
  if (value.is_string()) {
    double number = 0;
    if (parseNumberText(value.get<std::string>(), number)) return static_cast<float>(number);
    problem(where, "\"" + value.get<std::string>() + "\" is not a number");
    return 0;
  }
  // Null gives 0 silently here; there is no key to report as missing, since the caller passes the
  // value itself.
  if (!value.is_null()) problem(where, std::string("expected a number, found ") + value.type_name());
  return 0;
}

std::string JsonFieldReader::readText(const nlohmann::json& obj, std::string_view key, const std::string& where,
                                      bool required) {
  if (!has(obj, key)) {
    if (required) problem(where, "missing \"" + std::string(key) + "\"");
    return "";
  }
  const nlohmann::json& value = obj.at(key);
  if (value.is_string()) return value.get<std::string>();
  // Numbers and booleans are taken in their JSON spelling, so 5 reads as "5" and true as "true".
  if (value.is_number() || value.is_boolean()) return value.dump();
  problem(joinPath(where, key), std::string("expected a text, found ") + value.type_name());
  return "";
}

const nlohmann::json& JsonFieldReader::readArray(const nlohmann::json& obj, std::string_view key,
                                                 const std::string& where, bool required) {
  if (!has(obj, key)) {
    if (required) problem(where, "missing \"" + std::string(key) + "\"");
    return emptyArray();
  }
  const nlohmann::json& value = obj.at(key);
  if (!value.is_array()) {
    problem(joinPath(where, key), std::string("expected an array, found ") + value.type_name());
    return emptyArray();
  }
  // This refers into obj, so the caller must keep the document alive and unchanged while using the
  // array.
  return value;
}

}  // namespace velkan
