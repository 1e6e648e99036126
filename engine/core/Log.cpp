#include "engine/core/Log.h"

#include <SDL_log.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {
// Lines may come from several threads at a time (the start of a window run reads the scene on one while
// another opens the window).
struct LogState {
    std::mutex mutex;
    std::vector<LogLine> lines;
    bool echo = true;
};

SDL_LogPriority priorityOf(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return SDL_LOG_PRIORITY_INFO;
    case LogLevel::Warning:
        return SDL_LOG_PRIORITY_WARN;
    case LogLevel::Error:
        return SDL_LOG_PRIORITY_ERROR;
    }
    return SDL_LOG_PRIORITY_INFO;
}

#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
// On a desktop the lines go to stderr as "[level] text"; phones keep SDL's own output, the system log.
void toStderr(void*, int, SDL_LogPriority priority, const char* message) {
    const char* name = priority >= SDL_LOG_PRIORITY_ERROR  ? "error"
                       : priority == SDL_LOG_PRIORITY_WARN ? "warning"
                                                           : "info";
    std::fprintf(stderr, "[%s] %s\n", name, message);
}
#endif

LogState& state() {
    static LogState s = [] {
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
        SDL_LogSetOutputFunction(toStderr, nullptr);
#endif
        return LogState{};
    }();
    return s;
}
} // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.push_back(LogLine{level, std::string(text)});
    if (s.echo)
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priorityOf(level), "%s", s.lines.back().text.c_str());
}

const std::vector<LogLine>& Log::lines() {
    return state().lines;
}
void Log::clear() {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}
void Log::setEcho(bool echo) {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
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
