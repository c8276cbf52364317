// The user and password a URL carries ("http://user:pass@host/...", the game
// server's credentials) as the Basic "Authorization" header an HTTP client
// sends. libcurl does this itself; a browser refuses such URLs in a script's
// request, so the browser build's client takes them out and sends the header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct UrlCredentials {
  std::string url;            // without the user information
  std::string authorization;  // "Basic <base64 of user:password>"
};

// None when the URL carries no user information. The user and password are
// percent-decoded before they are encoded, as libcurl does.
std::optional<UrlCredentials> takeUrlCredentials(std::string_view url);

}  // namespace engine
