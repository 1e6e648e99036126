#pragma once
// The diagnostic log: info / warning / error lines through SDL_Log (stderr on a desktop, the system log
// on a phone), captured for the state dump.
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Lines may be written from any thread; read them while no other thread writes.
    static const std::vector<LogLine>& lines();
    static void clear();
    // Whether lines are also printed to stderr (on by default; tests may turn it off).
    static void setEcho(bool echo);
    static const char* levelName(LogLevel level);
};
