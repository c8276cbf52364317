/*
 * Holds the time each pair of uid and digest was last confirmed, with one mutex around every
 * access.
 */
#include "server/token_cache.h"

namespace velkan_server {

bool TokenCache::known(std::int64_t uid, const std::string& digest, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = found_.find({uid, digest});
  if (it == found_.end()) return false;
  // A hit leaves the stored time alone, so constant use cannot stretch an entry past kKeepFor.
  if (now - it->second < kKeepFor) return true;
  found_.erase(it);
  return false;
}

void TokenCache::remember(std::int64_t uid, const std::string& digest, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (found_.size() >= kMaxEntries) found_.clear();
  found_[{uid, digest}] = now;
}

void TokenCache::forget(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  auto it = found_.lower_bound({uid, std::string()});
  while (it != found_.end() && it->first.first == uid) it = found_.erase(it);
}

}  // namespace velkan_server
