#include "engine/url_credentials.h"

#include <algorithm>

#include "engine/hex.h"

namespace engine {
namespace {

std::string percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size()) {
      const int high = hexDigitValue(text[at + 1]);
      const int low = hexDigitValue(text[at + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        at += 2;
        continue;
      }
    }
    out += text[at];
  }
  return out;
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    unsigned value = 0;
    for (std::size_t i = 0; i < 3; ++i)
      value = value << 8 | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    for (std::size_t i = 0; i < 4; ++i) out += i <= n ? kDigits[(value >> (18 - 6 * i)) & 63] : '=';
  }
  return out;
}

}  // namespace

std::optional<UrlCredentials> takeUrlCredentials(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  const std::size_t hostStart = scheme + 3;
  const std::size_t authorityEnd = url.find_first_of("/?#", hostStart);
  const std::string_view authority = url.substr(hostStart, authorityEnd - hostStart);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view userInfo = authority.substr(0, at);
  const std::size_t colon = userInfo.find(':');
  const std::string user = percentDecode(userInfo.substr(0, colon));
  const std::string password = colon == std::string_view::npos ? "" : percentDecode(userInfo.substr(colon + 1));
  UrlCredentials credentials;
  credentials.url = std::string(url.substr(0, hostStart)) + std::string(url.substr(hostStart + at + 1));
  credentials.authorization = "Basic " + base64(user + ":" + password);
  return credentials;
}

}  // namespace engine
