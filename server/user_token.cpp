/*
 * Makes login tokens and reads them back from request headers. readCredentials() passes a header
 * through a chain of checks (size, prefix, base64, colon, uid) and the first failure gives none,
 * so a caller gets either a positive uid with a non-empty token or nothing. Tokens are handled
 * here as plain text; tokenDigest() gives the form to store or compare.
 */
#include "server/user_token.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "engine/sha1.h"
#include "server/value_forms.h"

namespace velkan_server {

namespace {

constexpr std::string_view kBasic = "Basic ";
constexpr std::size_t kMaxHeaderBytes = 512;

std::optional<std::string> base64Decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
  int length =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts the bytes that padding stands for.
  std::size_t padding = 0;
  // For "QQ==" the decoder reports 3 bytes and padding is 2, so 1 byte remains: "A".
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++padding;
  if (padding > 2 || static_cast<std::size_t>(length) < padding) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length) - padding);
}

}  // namespace

std::string newUserToken() {
  std::array<unsigned char, 32> bytes{};
  // Without this check a failed draw would leave the zeroed array, and so a predictable token.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("no random bytes for a login token");
  // SHA-1 of 256 random bits: 160 random bits as hexadecimal text.
  return engine::sha1Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string tokenDigest(std::string_view token) { return engine::sha1Hex(token); }

std::optional<Credentials> readCredentials(std::string_view header) {
  if (header.size() > kMaxHeaderBytes || header.substr(0, kBasic.size()) != kBasic) return std::nullopt;
  std::optional<std::string> decoded = base64Decode(header.substr(kBasic.size()));
  if (!decoded) return std::nullopt;
  // The first colon splits, so a token may hold colons itself: "7:a:b" gives uid 7 and token
  // "a:b".
  std::size_t colon = decoded->find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::optional<std::int64_t> uid = parseInt64(std::string_view(*decoded).substr(0, colon));
  std::string token = decoded->substr(colon + 1);
  if (!uid || *uid <= 0 || token.empty()) return std::nullopt;
  return Credentials{*uid, std::move(token)};
}

}  // namespace velkan_server
