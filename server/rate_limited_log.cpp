/*
 * Keeps for each kind the time of its last written line and the number held back since. write()
 * reports and resets that number; flush(), which the destructor also runs, resets it but leaves
 * the time alone.
 */
#include "server/rate_limited_log.h"

namespace velkan_server {

RateLimitedLog::RateLimitedLog(Sink sink, std::chrono::milliseconds interval, Clock clock)
    : sink_(std::move(sink)), interval_(interval), clock_(std::move(clock)) {}

RateLimitedLog::~RateLimitedLog() { flush(); }

void RateLimitedLog::write(const std::string& kind, const std::string& line) {
  std::string out;
  {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    auto [it, added] = kinds_.try_emplace(kind, Kind{now, 0});
    Kind& seen = it->second;
    // With an interval of 10 s and lines at 0, 3, 7 and 12 s, those at 3 and 7 are counted, and
    // the last goes out with "(2 more like it in the last 12 s)".
    if (!added && now - seen.last < interval_) {
      ++seen.suppressed;
      return;
    }
    out = line;
    if (seen.suppressed > 0) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - seen.last).count();
      out += " (" + std::to_string(seen.suppressed) + " more like it in the last " + std::to_string(seconds) + " s)";
    }
    seen = Kind{now, 0};
  }
  // Written outside the lock: a slow sink never holds up the counting.
  sink_(out);
}

void RateLimitedLog::flush() {
  std::map<std::string, std::size_t> held;
  {
    std::lock_guard lock(mutex_);
    for (auto& [kind, seen] : kinds_) {
      if (seen.suppressed > 0) held[kind] = seen.suppressed;
      seen.suppressed = 0;
    }
  }
  for (const auto& [kind, count] : held) sink_(kind + ": " + std::to_string(count) + " more lines left out");
}

}  // namespace velkan_server
