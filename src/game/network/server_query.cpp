/*
 * Grows a request URL in a single string. The constructor joins base address and path; the add
 * methods append to it and return the object, so calls can be chained. Integers and dates are
 * turned into text and pass through addText, the one place that sets separators and encodes
 * values.
 */
#include "game/network/server_query.h"

#include "engine/url_encode.h"
#include "game/config/velkan_game_config.h"

namespace velkan {

ServerQuery::ServerQuery(std::string_view path) : ServerQuery(VelkanGameConfig::homeUrl(), path) {}

ServerQuery::ServerQuery(std::string_view baseUrl, std::string_view path) : _url(baseUrl) {
  // The base address has no trailing slash; tolerate one given by hand.
  while (!_url.empty() && _url.back() == '/') _url.pop_back();
  _url += path;
}

std::string ServerQuery::withCredentials(std::int64_t uid, std::string_view token) const {
  const std::size_t scheme = _url.find("://");
  // Without a "://" there is no known place for the credentials, so the URL is returned unchanged.
  if (token.empty() || scheme == std::string::npos) return _url;
  std::string url = _url;
  // The 3 steps over "://", which puts the pair right before the host. The token is encoded
  // because an "@" or "/" in it would move the point where the host begins.
  url.insert(scheme + 3, std::to_string(uid) + ":" + engine::urlEncode(token) + "@");
  return url;
}

ServerQuery& ServerQuery::addText(std::string_view key, std::string_view value) {
  _url += _first ? '?' : '&';
  _first = false;
  // The key is appended unencoded, so it must already be fit for a URL.
  _url += key;
  _url += '=';
  _url += engine::urlEncode(value);
  return *this;
}

ServerQuery& ServerQuery::addInt(std::string_view key, std::int64_t value) {
  return addText(key, std::to_string(value));
}

ServerQuery& ServerQuery::addDate(std::string_view key, const engine::DateTime& value) {
  return addText(key, value.format());
}

}  // namespace velkan
