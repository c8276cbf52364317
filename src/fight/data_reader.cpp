/*
 * Reads optional settings out of parsed JSON objects and falls back instead of failing. The typed
 * getters look up one key: a missing key quietly gives the fallback or nullptr, while a wrong type
 * or an out-of-range number also records a message through problem(). Reading goes on after a bad
 * value, so one pass can collect several messages in problems_. readTextFile stands apart and
 * loads a whole file into a string.
 */
#include "fight/data_reader.h"

#include <fstream>
#include <sstream>

namespace fight {

void DataReader::problem(const std::string& path, const std::string& what) {
  // With path "/moves" and key "speed" the getters report "/moves/speed"; an empty path means the
  // document root and is shown as "/".
  problems_.push_back(source_ + ": " + (path.empty() ? "/" : path) + ": " + what);
}

double DataReader::number(const nlohmann::json& obj, const char* key, double fallback,
                          const std::string& path, double lo, double hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  const std::string where = path + "/" + key;
  if (!it->is_number()) {
    problem(where, "expected a number");
    return fallback;
  }
  const double v = it->get<double>();
  if (v < lo || v > hi) {
    problem(where, "value " + it->dump() + " out of range");
    return fallback;
  }
  return v;
}

int DataReader::integer(const nlohmann::json& obj, const char* key, int fallback,
                        const std::string& path, int lo, int hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  const std::string where = path + "/" + key;
  // A value written as 2.0 is held as a float, so it is refused here although it is whole.
  if (!it->is_number_integer()) {
    problem(where, "expected a whole number");
    return fallback;
  }
  // Reading 64 bits lets 3000000000 be compared with the limits before the cast to int could
  // change it.
  const auto v = it->get<std::int64_t>();
  if (v < lo || v > hi) {
    problem(where, "value " + it->dump() + " out of range");
    return fallback;
  }
  return static_cast<int>(v);
}

bool DataReader::boolean(const nlohmann::json& obj, const char* key, bool fallback,
                         const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) {
    problem(path + "/" + key, "expected true or false");
    return fallback;
  }
  return it->get<bool>();
}

std::string DataReader::text(const nlohmann::json& obj, const char* key,
                             const std::string& fallback, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_string()) {
    problem(path + "/" + key, "expected a text");
    return fallback;
  }
  return it->get<std::string>();
}

const nlohmann::json* DataReader::array(const nlohmann::json& obj, const char* key,
                                        const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_array()) {
    problem(path + "/" + key, "expected an array");
    return nullptr;
  }
  // The pointer leads into obj, so it is valid only while that JSON value lives unchanged.
  return &*it;
}

const nlohmann::json* DataReader::object(const nlohmann::json& obj, const char* key,
                                         const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_object()) {
    problem(path + "/" + key, "expected an object");
    return nullptr;
  }
  return &*it;
}

bool readTextFile(const std::string& path, std::string& out) {
  // Binary mode keeps the line endings as they are stored.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

}  // namespace fight
