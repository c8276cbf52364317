/*
 * Reads optional JSON members with type and range checks, collecting what is wrong in a list the
 * caller owns. A reader returns the fallback for an absent member and for a bad one alike, but
 * only the bad one adds a problem. The list is held by reference and must outlive the reader.
 */
#include "fight/sim/data_reader.h"

#include <algorithm>
#include <cctype>

#include "base/whole_file.h"

namespace fight {

namespace {

bool isColor(const std::string& s) {
  // "#1a2B3c" passes; "#fff" fails on its length of 4. The cast below matters because isxdigit is
  // undefined for negative char values.
  if (s.size() != 7 || s[0] != '#') return false;
  return std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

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
  // Both bounds are allowed values. A value outside them is not clamped: with hi at 100, 101
  // yields the fallback.
  if (v < lo || v > hi) {
    problem(where, "value " + it->dump() + " out of range");
    return fallback;
  }
  return v;
}

Fixed DataReader::units(const nlohmann::json& obj, const char* key, Fixed fallback, const std::string& path, double lo,
                        double hi) {
  if (obj.find(key) == obj.end()) return fallback;
  // 1e300 marks a value number() has refused and reported, which works while hi stays below it.
  // The Fixed fallback is thereby returned as given, with no trip through double.
  const double v = number(obj, key, 1e300, path, lo, hi);
  return v == 1e300 ? fallback : Fixed::fromDecimal(v);
}

int DataReader::integer(const nlohmann::json& obj, const char* key, int fallback, const std::string& path, int lo,
                        int hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  const std::string where = path + "/" + key;
  // 3.0 is refused too, since the parser stores it as floating point.
  if (!it->is_number_integer()) {
    problem(where, "expected a whole number");
    return fallback;
  }
  // Compared at 64 bits before narrowing, so 5000000000 is reported instead of wrapping into an
  // int.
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

// The result points into obj, so it is valid only while obj lives and is not changed.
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

bool DataReader::identity(const nlohmann::json& doc, const char* kind, int maxId, int& id, std::string& name) {
  if (!doc.is_object()) {
    problem("", std::string("expected a ") + kind + " object");
    return false;
  }
  // 0 and the empty name stand for failure. An id above maxId is reported by integer(), comes back
  // as 0 and so draws the general problem below as well; id and name are overwritten even then.
  id = integer(doc, "id", 0, "", 0, maxId);
  name = text(doc, "name", "", "");
  if (id > 0 && !name.empty()) return true;
  problem("", std::string("a ") + kind + " needs a positive \"id\" and a \"name\"");
  return false;
}

// The table must be an object, because key() throws on an array's iterator. A refused colour
// leaves an entry already in `out` as it was; a good one replaces it.
void DataReader::colors(const nlohmann::json& table, const std::string& path, std::map<std::string, std::string>& out,
                        const char* skipKey) {
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (skipKey != nullptr && it.key() == skipKey) continue;
    if (!it->is_string() || !isColor(it->get<std::string>())) {
      problem(path + "/" + it.key(), "expected a colour \"#rrggbb\"");
      continue;
    }
    out[it.key()] = it->get<std::string>();
  }
}

std::optional<nlohmann::json> parseJsonDocument(std::string_view text, std::string_view source,
                                                std::vector<std::string>& problems) {
  // The last argument turns exceptions off, so bad text gives a discarded value to test for.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    problems.push_back(std::string(source) + ": /: not valid JSON");
    return std::nullopt;
  }
  return doc;
}

std::optional<nlohmann::json> readJsonDocument(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const std::optional<std::string> text = base::readWholeFile(file);
  if (!text) {
    problems.push_back(file.string() + ": /: cannot be read");
    return std::nullopt;
  }
  return parseJsonDocument(*text, file.string(), problems);
}

}  // namespace fight
