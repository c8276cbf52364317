/*
 * Formats each message once and hands it, under one mutex, to the enabled destinations in turn:
 * stderr, the plain file, the spdlog logger, then the sinks. All the static Log functions share
 * one LogState, so changing a destination and writing a line exclude each other. Opening a file
 * can fail, and that failure is itself reported through warning(), so the mutex must be free again
 * by then.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::ofstream file;
  bool toStderr = true;
  LogLevel consoleLevel = LogLevel::Info;
  std::shared_ptr<spdlog::logger> rotating;
  std::vector<LogSink*> sinks;
};

// Built on first use, so a log call made during another file's static initialization still finds
// it ready; the language makes that first construction thread-safe.
LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

// Compares against logLevelName() itself, so the two stay inverse. The match is exact: "Warning"
// or "warn" gives nullopt.
std::optional<LogLevel> parseLogLevel(std::string_view name) {
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (name == logLevelName(level)) return level;
  }
  return std::nullopt;
}

namespace {

spdlog::level::level_enum spdlogLevel(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  std::string line;
  // The longest decoration is "[warning] " plus the newline, 11 characters, so 12 spare bytes let
  // the appends run without reallocating.
  line.reserve(text.size() + 12);
  line += '[';
  line += logLevelName(level);
  line += "] ";
  line += text;
  line += '\n';

  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.toStderr && level >= s.consoleLevel) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  if (s.file.is_open()) {
    s.file.write(line.data(), static_cast<std::streamsize>(line.size()));
    s.file.flush();
  }
  // The text is passed as an argument, not as the format string, so braces in it stay literal. The
  // undecorated text is used because the logger's pattern adds its own level.
  if (s.rotating) s.rotating->log(spdlogLevel(level), "{}", text);
  for (LogSink* sink : s.sinks) sink->write(level, text);
}

bool Log::setRotatingFile(const std::filesystem::path& path, LogLevel level, std::size_t maxBytes,
                          std::size_t maxFiles) {
  std::string problem;
  std::error_code ec;
  // A bare file name has no parent to create. This overload reports failure through ec instead of
  // throwing, and an already existing folder leaves ec clear.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    problem = "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
  } else {
    // The sink opens the file in its constructor and throws on failure. The lock comes only after
    // that, so a failure leaves the previous logger in use and reaches the warning below unlocked.
    try {
      // Single-threaded sink: every write is already under the log's lock.
      auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(path.string(), maxBytes, maxFiles);
      auto logger = std::make_shared<spdlog::logger>("velkan", std::move(sink));
      logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
      logger->set_level(spdlogLevel(level));
      logger->flush_on(spdlog::level::info);
      // A failed write (a full disk) loses that line, without a
      // message of spdlog's own on stderr for every later one.
      logger->set_error_handler([](const std::string&) {});
      LogState& s = state();
      std::lock_guard lock(s.mutex);
      s.rotating = std::move(logger);
      return true;
    } catch (const std::exception& e) {
      problem = e.what();
    }
  }
  warning("Log: cannot open the log file " + path.string() + " (" + problem + ")");
  return false;
}

void Log::closeRotatingFile() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.rotating.reset();
}

void Log::setConsoleLevel(LogLevel level) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.consoleLevel = level;
}

bool Log::setFile(const std::filesystem::path& path) {
  {
    // This inner scope releases the lock before the warning below, which locks the same
    // non-recursive mutex in write().
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.file.clear();
    s.file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (s.file.is_open()) return true;
  }
  warning("Log: cannot open log file " + path.string());
  return false;
}

void Log::closeFile() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
}

void Log::setStderrEnabled(bool enabled) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.toStderr = enabled;
}

void Log::addSink(LogSink* sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back(sink);
}

void Log::removeSink(LogSink* sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Removes every registration of this pointer; an unregistered one changes nothing.
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

}  // namespace engine
