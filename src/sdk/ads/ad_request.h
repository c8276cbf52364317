#pragma once
// An ad request as the simulated ad network receives it: targeting keywords,
// the child-directed treatment tag and free-form extra parameters. Built with
// AdRequest::Builder; a built request is an immutable value.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

class AdRequest {
 public:
  class Builder {
   public:
    Builder& addKeyword(std::string keyword);
    Builder& tagForChildDirectedTreatment(bool childDirected);
    Builder& addExtra(std::string key, std::string value);
    AdRequest build() const;

   private:
    std::vector<std::string> keywords_;
    std::optional<bool> childDirected_;
    std::map<std::string, std::string> extras_;
  };

  const std::vector<std::string>& keywords() const { return keywords_; }
  // Unset when the request does not say either way.
  std::optional<bool> childDirectedTreatment() const { return childDirected_; }
  const std::map<std::string, std::string>& extras() const { return extras_; }

 private:
  std::vector<std::string> keywords_;
  std::optional<bool> childDirected_;
  std::map<std::string, std::string> extras_;
};

}  // namespace sdk
