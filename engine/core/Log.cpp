#include "engine/core/Log.h"

#include <cstdio>

namespace {
struct LogState {
    std::vector<LogLine> lines;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    s.lines.push_back(LogLine{level, std::string(text)});
    if (s.echo)
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

const std::vector<LogLine>& Log::lines() {
    return state().lines;
}
void Log::clear() {
    state().lines.clear();
}
void Log::setEcho(bool echo) {
    state().echo = echo;
}

const char* Log::levelName(LogLevel level) {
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
