// Log: the engine's debug log. Every line goes to stderr (from the console
// level up), to the --log file when one is set, to the rotating log file
// when one is set (from its level up) and to every registered sink (see
// LogCapture), as "[info] text", "[warning] text" or "[error] text"; the
// rotating file puts the date and time first. The text itself is kept
// exactly as given. Safe to call from any thread; lines never interleave.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error".
std::string_view logLevelName(LogLevel level);
// The level of "info", "warning" or "error"; none for any other text.
std::optional<LogLevel> parseLogLevel(std::string_view name);

// Receives every line after it is formatted. Called under the log's lock, so
// a sink must not log itself.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Also writes every later line to `path` (truncated first). Returns false
  // and logs a warning when the file cannot be opened.
  static bool setFile(const std::filesystem::path& path);
  static void closeFile();

  // Also writes every later line of `level` or above to `path` through
  // spdlog, appended to what is there; at `maxBytes` the file becomes
  // velkan.1.log (velkan.1.log becomes velkan.2.log, ...: the number goes
  // before the extension), keeping `maxFiles` old files. The
  // folder is made when missing. Returns false and logs a warning naming
  // the path and the system's reason when it cannot be opened.
  static bool setRotatingFile(const std::filesystem::path& path, LogLevel level,
                              std::size_t maxBytes = kRotatingFileBytes, std::size_t maxFiles = kRotatingFileCount);
  static void closeRotatingFile();
  static constexpr std::size_t kRotatingFileBytes = 1024 * 1024;
  static constexpr std::size_t kRotatingFileCount = 3;

  // stderr output is on by default; the headless tools may turn it off.
  static void setStderrEnabled(bool enabled);
  // Lines below `level` are not printed on stderr (default: every line).
  static void setConsoleLevel(LogLevel level);

  static void addSink(LogSink* sink);
  static void removeSink(LogSink* sink);
};

}  // namespace engine
