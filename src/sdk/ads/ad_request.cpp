/*
 * Gathers targeting data in a builder and copies it into a request, so later changes to the
 * builder leave built requests alone.
 */
#include "sdk/ads/ad_request.h"

#include <algorithm>

namespace sdk {

AdRequest::Builder& AdRequest::Builder::addKeyword(std::string keyword) {
  // A repeated keyword is kept once, at its first position.
  if (std::find(keywords_.begin(), keywords_.end(), keyword) == keywords_.end()) {
    keywords_.push_back(std::move(keyword));
  }
  return *this;
}

AdRequest::Builder& AdRequest::Builder::tagForChildDirectedTreatment(bool childDirected) {
  childDirected_ = childDirected;
  return *this;
}

AdRequest::Builder& AdRequest::Builder::addExtra(std::string key, std::string value) {
  // A repeated key replaces the earlier value.
  extras_[std::move(key)] = std::move(value);
  return *this;
}

AdRequest AdRequest::Builder::build() const {
  AdRequest request;
  request.keywords_ = keywords_;
  request.childDirected_ = childDirected_;
  request.extras_ = extras_;
  return request;
}

}  // namespace sdk
