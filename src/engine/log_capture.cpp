/*
 * Keeps a mutex-guarded list of log lines, filled through the sink interface and searched by the
 * query methods. Registration with Log spans the object's lifetime, from constructor to
 * destructor. Queries that return lines return copies, so results stay valid while other threads
 * keep logging.
 */
#include "engine/log_capture.h"

#include <algorithm>

namespace engine {

LogCapture::LogCapture() { Log::addSink(this); }

// Log calls sinks under the lock that removeSink() takes, so after this no write() is still using
// the members about to be destroyed.
LogCapture::~LogCapture() { Log::removeSink(this); }

void LogCapture::write(LogLevel level, std::string_view text) {
  // Log's lock only serializes writers; this one also keeps out the queries, which run without
  // Log's lock.
  std::lock_guard lock(mutex_);
  lines_.push_back(LogLine{level, std::string(text)});
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const LogLine& line : lines_)
    if (line.level == level) out.push_back(line.text);
  return out;
}

bool LogCapture::contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; });
}

// Must not lock here: count() takes the same non-recursive mutex.
bool LogCapture::contains(LogLevel level, std::string_view text) const { return count(level, text) > 0; }

std::size_t LogCapture::count(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level && line.text == text; }));
}

std::size_t LogCapture::count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

std::vector<std::string> LogCapture::startingWith(LogLevel level, std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const LogLine& line : lines_)
    if (line.level == level && std::string_view(line.text).substr(0, prefix.size()) == prefix) out.push_back(line.text);
  return out;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
