/*
 * Keeps log lines in one shared state and passes them on to the platform's log. Each write escapes
 * the text, stores it and, with echo on, prints it, all under one mutex, so the printed order
 * matches the stored order. The limit and the echo switch are changed under the same mutex.
 */
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/System.h"

namespace {
// Lines may come from several threads at a time (the start of a window run reads the scene on one while
// another opens the window).
struct LogState {
    std::mutex mutex;
    std::vector<LogLine> lines;
    size_t limit = 0;
    bool echo = true;
};

// Created on first use, so logging also works while other static objects are being constructed.
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    // Trims in bulk, so that not every write shifts the whole vector. With a limit of 100, a write
    // that finds 200 lines keeps the newest 99 and adds its own.
    if (s.limit > 0 && s.lines.size() >= 2 * s.limit)
        s.lines.erase(s.lines.begin(), s.lines.end() - std::ptrdiff_t(s.limit - 1));
    s.lines.push_back(LogLine{level, escaped(text)});
    if (s.echo) System::writeLog(level, s.lines.back().text);
}

const std::vector<LogLine>& Log::lines() {
    return state().lines;
}
void Log::clear() {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}
void Log::keepLatestLines(size_t count) {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.limit = count;
}

std::string Log::escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto escape = [&out](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up are not negative and taken for controls below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            escape(c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0 &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // U+0080 to U+009F, which a terminal may take as controls too (U+009B opens a sequence).
            escape(static_cast<unsigned char>(text[++i]));
        } else {
            out += char(c);
        }
    }
    return out;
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
    // Reached only by a value outside the enumerators.
    return "info";
}
