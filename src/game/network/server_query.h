// ServerQuery: builds one game-server request URL: the base address, the
// endpoint path, then "key=value" pairs joined by "&" after a "?", in the
// order added. Integers go in plain decimal, dates as "yyyy-MM-dd HH:mm:ss",
// texts as they are; each value is percent-encoded where it could not stand
// in a URL or would change its structure (a date's blank leaves as "%20", an
// "&" in a note as "%26"), so no value can add or cut off a parameter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/date_time.h"

namespace velkan {

class ServerQuery {
 public:
  // `path` begins with "/". The base address is VelkanGameConfig::homeUrl().
  explicit ServerQuery(std::string_view path);
  ServerQuery(std::string_view baseUrl, std::string_view path);

  ServerQuery& addInt(std::string_view key, std::int64_t value);
  ServerQuery& addText(std::string_view key, std::string_view value);
  ServerQuery& addDate(std::string_view key, const engine::DateTime& value);

  // The URL without credentials: the one to log.
  const std::string& url() const { return _url; }
  // The URL to send for the player `uid`: with "uid:token@" before the host
  // when there is a token, which the HTTP client sends as an "Authorization:
  // Basic" header. Without a token (a server that gives none) it is url().
  std::string withCredentials(std::int64_t uid, std::string_view token) const;

 private:
  std::string _url;
  bool _first = true;
};

}  // namespace velkan
