// HttpForm: the fields of a form POST, kept in the order they were added and
// sent as an application/x-www-form-urlencoded body in UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpForm {
 public:
  HttpForm& add(std::string_view name, std::string_view value);
  HttpForm& add(std::string_view name, long long value);

  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  // "name=value&name=value", each part form-encoded.
  std::string encoded() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
