#include "engine/prefs/PrefStore.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

enum class ReadStatus { Read, Missing, Failed };

// "<what>: <OS message for errno>"; call right after the failing call.
std::string osError(const std::string& what) {
    return what + ": " + std::generic_category().message(errno);
}

ReadStatus readFile(const std::string& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        error = osError("cannot open");
        return ReadStatus::Failed;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = osError("cannot read");
            ::close(fd);
            return ReadStatus::Failed;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Read;
}

bool fitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    const std::int64_t v = value.get<std::int64_t>();
    return v >= INT_MIN && v <= INT_MAX;
}

// Fills `values` from the file text; returns what is wrong with it, or "" when it is valid.
std::string parseValues(const std::string& text, std::map<std::string, int, std::less<>>& values) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return "invalid JSON at byte " + std::to_string(e.byte);
    }
    if (!doc.is_object()) return "not a JSON object";
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) return "value of \"" + key + "\" is not an integer";
        if (!fitsInt(value)) return "value of \"" + key + "\" is out of 32-bit range";
        values.emplace(key, value.get<int>());
    }
    return {};
}

std::string serialize(const std::map<std::string, int, std::less<>>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values)
        doc[key] = value;
    return doc.dump(2) + "\n";
}

bool pathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// "<path>.corrupt-<unix time>", with "-<n>" appended when that name is taken.
std::string corruptName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string name = base;
    for (int n = 1; pathExists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes `text` to a fresh file at `path` and flushes it to the disk; returns the error or "".
std::string writeFileSynced(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return osError("open " + path);
    std::string error;
    if (!writeAll(fd, text)) error = osError("write " + path);
    if (error.empty() && ::fsync(fd) != 0) error = osError("fsync " + path);
    if (::close(fd) != 0 && error.empty()) error = osError("close " + path);
    return error;
}

// Makes a rename inside `dir` durable.
std::string syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return osError("open directory " + dir.string());
    std::string error;
    if (::fsync(fd) != 0) error = osError("fsync directory " + dir.string());
    ::close(fd);
    return error;
}

// Replaces the file at `path` with `text` so that a crash at any point leaves either the old
// file or the new one; returns the error or "".
std::string replaceFile(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "create directory " + dir.string() + ": " + ec.message();

    const std::string temp = path + ".tmp";
    if (const std::string error = writeFileSynced(temp, text); !error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string error = osError("rename " + temp);
        ::unlink(temp.c_str());
        return error;
    }
    return syncDirectory(dir);
}

} // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}

PrefStore PrefStore::inMemory() {
    return PrefStore(std::string());
}

PrefStore PrefStore::open(const std::string& path) {
    PrefStore store(path);
    store.load();
    return store;
}

int PrefStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void PrefStore::setInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (!path_.empty()) save();
}

bool PrefStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefStore::load() {
    std::string text;
    std::string problem;
    const ReadStatus status = readFile(path_, text, problem);
    if (status == ReadStatus::Missing) return;
    if (status == ReadStatus::Read) {
        std::map<std::string, int, std::less<>> loaded;
        problem = parseValues(text, loaded);
        if (problem.empty()) {
            values_ = std::move(loaded);
            return;
        }
    }
    setAside(problem);
}

void PrefStore::setAside(const std::string& problem) {
    const std::string target = corruptName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, target, ec);
    const std::string outcome =
        ec ? "could not move it aside (" + ec.message() + ")" : "moved it to " + target;
    Log::warning("prefs: " + path_ + ": " + problem + "; " + outcome + "; starting with no preferences");
}

void PrefStore::save() {
    const std::string error = replaceFile(path_, serialize(values_));
    if (error.empty()) {
        ++writeCount_;
        return;
    }
    if (reportedErrors_.insert(error).second) {
        Log::warning("prefs: cannot save " + path_ + " (" + error + "); keeping preferences in memory only");
    }
}
