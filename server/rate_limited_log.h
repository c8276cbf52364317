// RateLimitedLog: the server's log for failures that can come once per
// request (a database gone, a full disk, refused tokens): at most one line
// per kind of failure per interval. The first line of a kind goes out at
// once; the others of that kind within the interval are counted, and the
// next line of the kind after it says how many were left out:
// "<line> (<n> more like it in the last <s> s)". flush() writes the counts
// still held, as "<kind>: <n> more lines left out".
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace velkan_server {

class RateLimitedLog {
 public:
  using Sink = std::function<void(const std::string&)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  RateLimitedLog(Sink sink, std::chrono::milliseconds interval, Clock clock = std::chrono::steady_clock::now);
  ~RateLimitedLog();
  RateLimitedLog(const RateLimitedLog&) = delete;
  RateLimitedLog& operator=(const RateLimitedLog&) = delete;

  // Writes `line` unless a line of `kind` went out less than an interval ago.
  void write(const std::string& kind, const std::string& line);
  // Writes the counts of left-out lines still held.
  void flush();

 private:
  struct Kind {
    std::chrono::steady_clock::time_point last;
    std::size_t suppressed = 0;
  };

  Sink sink_;
  std::chrono::milliseconds interval_;
  Clock clock_;
  std::mutex mutex_;
  std::map<std::string, Kind> kinds_;
};

}  // namespace velkan_server
