// DataReader: small helpers the fight data loaders share to read optional
// members of a JSON document with defaults, reporting every wrong type or
// value as "SOURCE: /path: what" instead of throwing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fight/sim/fixed.h"

namespace fight {

class DataReader {
 public:
  DataReader(std::string_view source, std::vector<std::string>& problems) : source_(source), problems_(problems) {}

  void problem(const std::string& path, const std::string& what);
  std::size_t problemCount() const { return problems_.size(); }

  // obj[key] as a number within [lo, hi]; `fallback` when absent or wrong.
  double number(const nlohmann::json& obj, const char* key, double fallback, const std::string& path, double lo = -1e9,
                double hi = 1e9);
  // obj[key] as a number of units within [lo, hi], to the nearest 1/256.
  Fixed units(const nlohmann::json& obj, const char* key, Fixed fallback, const std::string& path, double lo = -1e6,
              double hi = 1e6);
  int integer(const nlohmann::json& obj, const char* key, int fallback, const std::string& path, int lo = -1000000000,
              int hi = 1000000000);
  bool boolean(const nlohmann::json& obj, const char* key, bool fallback, const std::string& path);
  std::string text(const nlohmann::json& obj, const char* key, const std::string& fallback, const std::string& path);
  // obj[key] when it is an array / object; nullptr (with a problem if present
  // but of another type) otherwise.
  const nlohmann::json* array(const nlohmann::json& obj, const char* key, const std::string& path);
  const nlohmann::json* object(const nlohmann::json& obj, const char* key, const std::string& path);

  // The positive "id" (up to maxId) and the "name" a record of the roster
  // starts with. False, with "/: expected a KIND object" or "/: a KIND needs
  // a positive "id" and a "name"", when the record cannot be used.
  bool identity(const nlohmann::json& doc, const char* kind, int maxId, int& id, std::string& name);
  // Every member of `table` (but `skipKey`) as a colour "#rrggbb" into `out`;
  // any other value is a problem at `path`/member and is left out.
  void colors(const nlohmann::json& table, const std::string& path, std::map<std::string, std::string>& out,
              const char* skipKey = nullptr);

 private:
  std::string source_;
  std::vector<std::string>& problems_;
};

// The JSON document in `text`; none, with "SOURCE: /: not valid JSON" among
// the problems, when it does not parse.
std::optional<nlohmann::json> parseJsonDocument(std::string_view text, std::string_view source,
                                                std::vector<std::string>& problems);
// The JSON document in `file`; none, with "FILE: /: cannot be read" or
// "FILE: /: not valid JSON" among the problems, when there is none.
std::optional<nlohmann::json> readJsonDocument(const std::filesystem::path& file, std::vector<std::string>& problems);

}  // namespace fight
