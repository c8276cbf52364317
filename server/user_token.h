// Login tokens. A login hands the device a fresh random secret; the server
// keeps only its digest. Writes name the secret in an "Authorization: Basic"
// header whose user is the uid and whose password is the token, the form
// an HTTP client sends for credentials written in the URL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkan_server {

struct Credentials {
  std::int64_t uid = 0;
  std::string token;
};

// 40 hexadecimal digits drawn from the operating system's random source.
std::string newUserToken();
// What the database keeps of a token.
std::string tokenDigest(std::string_view token);
// The uid and token of an "Authorization" header value ("Basic <base64 of
// uid:token>"); none when it is absent or not of that form.
std::optional<Credentials> readCredentials(std::string_view header);

}  // namespace velkan_server
