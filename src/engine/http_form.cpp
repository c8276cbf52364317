/*
 * Collects form fields and joins them into one encoded body.
 */
#include "engine/http_form.h"

#include "engine/url_encode.h"

namespace engine {

HttpForm& HttpForm::add(std::string_view name, std::string_view value) {
  fields_.emplace_back(std::string(name), std::string(value));
  return *this;
}

HttpForm& HttpForm::add(std::string_view name, long long value) { return add(name, std::to_string(value)); }

std::string HttpForm::encoded() const {
  std::string body;
  for (const auto& [name, value] : fields_) {
    // Each field writes '=', so body is non-empty after the first one, even if its name is empty.
    if (!body.empty()) body += '&';
    body += formEncode(name);
    body += '=';
    body += formEncode(value);
  }
  return body;
}

}  // namespace engine
