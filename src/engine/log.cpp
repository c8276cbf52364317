#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool toStderr = true;
    std::vector<LogSink*> sinks;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 12);
    line += '[';
    line += logLevelName(level);
    line += "] ";
    line += text;
    line += '\n';

    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    if (s.file.is_open()) {
        s.file.write(line.data(), static_cast<std::streamsize>(line.size()));
        s.file.flush();
    }
    for (LogSink* sink : s.sinks) sink->write(level, text);
}

bool Log::setFile(const std::filesystem::path& path) {
    {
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
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

}  // namespace engine
