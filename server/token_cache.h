// TokenCache: the login tokens this server process has found valid lately,
// so a user's writes do not look the token up in the database each time.
// A token is kept for kKeepFor after it was last found in the database and
// dropped at once when its user logs in through this process (the login
// replaces the device's token). A token replaced through another process
// that shares the database is still taken here for at most kKeepFor.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace velkan_server {

class TokenCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kKeepFor{5};
  // Bounds the memory a flood of users can take; past it the cache starts afresh.
  static constexpr std::size_t kMaxEntries = 100'000;

  // True when `digest` was found valid for `uid` within kKeepFor.
  bool known(std::int64_t uid, const std::string& digest, Clock::time_point now = Clock::now());
  void remember(std::int64_t uid, const std::string& digest, Clock::time_point now = Clock::now());
  // Drops every token of `uid`.
  void forget(std::int64_t uid);

 private:
  std::mutex mutex_;
  std::map<std::pair<std::int64_t, std::string>, Clock::time_point> found_;
};

}  // namespace velkan_server
