#include "fight/sim/data_reader.h"

#include <fstream>
#include <sstream>

namespace fight {

void DataReader::problem(const std::string& path, const std::string& what) {
  problems_.push_back(source_ + ": " + (path.empty() ? "/" : path) + ": " + what);
}

double DataReader::number(const nlohmann::json& obj, const char* key, double fallback, const std::string& path,
                          double lo, double hi) {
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

Fixed DataReader::units(const nlohmann::json& obj, const char* key, Fixed fallback, const std::string& path, double lo,
                        double hi) {
  if (obj.find(key) == obj.end()) return fallback;
  const double v = number(obj, key, 1e300, path, lo, hi);
  return v == 1e300 ? fallback : Fixed::fromDecimal(v);
}

int DataReader::integer(const nlohmann::json& obj, const char* key, int fallback, const std::string& path, int lo,
                        int hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  const std::string where = path + "/" + key;
  if (!it->is_number_integer()) {
    problem(where, "expected a whole number");
    return fallback;
  }
  const auto v = it->get<std::int64_t>();
  if (v < lo || v > hi) {
    problem(where, "value " + it->dump() + " out of range");
    return fallback;
  }
  return static_cast<int>(v);
}

bool DataReader::boolean(const nlohmann::json& obj, const char* key, bool fallback, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) {
    problem(path + "/" + key, "expected true or false");
    return fallback;
  }
  return it->get<bool>();
}

std::string DataReader::text(const nlohmann::json& obj, const char* key, const std::string& fallback,
                             const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_string()) {
    problem(path + "/" + key, "expected a text");
    return fallback;
  }
  return it->get<std::string>();
}

const nlohmann::json* DataReader::array(const nlohmann::json& obj, const char* key, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_array()) {
    problem(path + "/" + key, "expected an array");
    return nullptr;
  }
  return &*it;
}

const nlohmann::json* DataReader::object(const nlohmann::json& obj, const char* key, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_object()) {
    problem(path + "/" + key, "expected an object");
    return nullptr;
  }
  return &*it;
}

bool readTextFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

std::optional<nlohmann::json> parseJsonDocument(std::string_view text, std::string_view source,
                                                std::vector<std::string>& problems) {
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    problems.push_back(std::string(source) + ": /: not valid JSON");
    return std::nullopt;
  }
  return doc;
}

std::optional<nlohmann::json> readJsonDocument(const std::filesystem::path& file, std::vector<std::string>& problems) {
  std::string text;
  if (!readTextFile(file.string(), text)) {
    problems.push_back(file.string() + ": /: cannot be read");
    return std::nullopt;
  }
  return parseJsonDocument(text, file.string(), problems);
}

}  // namespace fight
