#pragma once
// The diagnostic log: info / warning / error lines written where the platform shows them
// (System::writeLog: stderr on a desktop, the system log on a phone), captured for the state dump. Lines
// carry text from data files and the command line, so their control characters (ESC, BEL, a newline...) are
// written as "\x1b" and the like: no line can drive the terminal or forge another line. A long run (a window)
// bounds what is kept with keepLatestLines; the output itself is not bounded.
#include <cstddef>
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
    // Keeps at least the latest `count` lines and at most twice as many; 0 (the default) keeps all.
    static void keepLatestLines(size_t count);
    // `text` with each control character (C0, DEL and C1) written as "\xNN".
    static std::string escaped(std::string_view text);
    // Whether lines are also printed to stderr (on by default; tests may turn it off).
    static void setEcho(bool echo);
    static const char* levelName(LogLevel level);
};
