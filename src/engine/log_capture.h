// LogCapture: a test sink that records every log line (level and exact text)
// from construction to destruction, from any thread, in order. Several
// captures may be alive at once; each sees every line.
#pragma once

#include "engine/log.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

class LogCapture : public LogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // Texts of the lines of one level, in order.
  std::vector<std::string> texts(LogLevel level) const;

  // Exact-text lookups.
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;
  std::size_t count(LogLevel level, std::string_view text) const;
  // Lines of a level whatever their text.
  std::size_t count(LogLevel level) const;
  // Lines of a level whose text begins with `prefix`.
  std::vector<std::string> startingWith(LogLevel level, std::string_view prefix) const;

  void clear();

  void write(LogLevel level, std::string_view text) override;

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
