// Log: the engine's debug log. Every line goes to stderr, to the --log file
// when one is set, and to every registered sink (see LogCapture), as
// "[info] text", "[warning] text" or "[error] text". The text itself is kept
// exactly as given. Safe to call from any thread; lines never interleave.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error".
std::string_view logLevelName(LogLevel level);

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

    // stderr output is on by default; the headless tools may turn it off.
    static void setStderrEnabled(bool enabled);

    static void addSink(LogSink* sink);
    static void removeSink(LogSink* sink);
};

}  // namespace engine
