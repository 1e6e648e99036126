#pragma once
// Runs the prospector executable for black-box tests and captures what it printed.
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProspectorRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A folder of its own for the files of a run (its progress and what the game writes beside it), so
// that runs at the same time never share one; it goes, with what it holds, when the object does.
class RunFolder {
public:
    explicit RunFolder(const std::string& name) {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("prospector-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    std::filesystem::path operator/(const std::string& file) const { return path_ / file; }

private:
    std::filesystem::path path_;
};

inline std::string shellQuote(const std::string& s) {
    // A quote inside s closes the string, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'.
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline ProspectorRun runProspector(const std::vector<std::string>& args) {
    const std::filesystem::path errFile =
        std::filesystem::temp_directory_path() / ("prospector-err-" + std::to_string(::getpid()) + ".txt");
    std::string cmd = shellQuote(PROSPECTOR_BIN);
    for (const std::string& a : args)
        cmd += " " + shellQuote(a);
    cmd += " 2>" + shellQuote(errFile.string()) + " </dev/null";
    ProspectorRun run;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    // The status stays -1 here, a value no exit code can have.
    if (pipe == nullptr) return run;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        run.out.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errFile);
    std::ostringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::filesystem::remove(errFile);
    return run;
}
