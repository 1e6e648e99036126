#include "engine/prefs/PrefStore.h"

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, int, std::less<>>;

const char* const kNoticeUnusable =
    "Saved progress could not be opened. Progress made now will not be saved.";
const char* const kNoticeSetAside = "Saved progress was damaged and has been set aside. Starting afresh.";
const char* const kNoticeDropped =
    "Part of the saved progress was damaged and has been dropped. The rest is kept.";
const char* const kNoticeNotOwner =
    "The game is already open on this saved progress. Progress made here will not be saved.";

// "<what>: <OS message for errno>"; call right after the failing call.
std::string osError(const std::string& what) {
    return what + ": " + std::generic_category().message(errno);
}

// `path` with every symbolic link in its last component followed, so saves replace the file the
// link points to and leave the link in place. A dangling link gives the path it points to.
std::string followLinks(const std::string& path, std::string& error) {
    fs::path p(path);
    // The hop limit ends a cycle of links, which would otherwise loop forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
        std::error_code ec;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            error = "cannot follow the link: " + ec.message();
            return {};
        }
        // A relative target is relative to the link's own folder, not the working directory:
        // /a/prefs.json pointing to ../b/p.json gives /a/../b/p.json.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    error = "cannot follow the link: " + std::generic_category().message(ELOOP);
    return {};
}

// Expects an integer value. Unsigned numbers are compared on their own because converting them to
// int64_t first could wrap: 18446744073709551615 would turn into -1 and pass.
bool fitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    const std::int64_t v = value.get<std::int64_t>();
    return v >= INT_MIN && v <= INT_MAX;
}

struct Parsed {
    // Set when the whole file is unusable.
    std::string fileProblem;
    // One entry per dropped key.
    std::vector<std::string> keyProblems;
    // The keys that passed the checks; left empty when fileProblem is set.
    Values values;
};

// Separates damage to the file from damage to single keys: bad syntax or a top level that is not
// an object rejects everything, while a value such as 1.5, true or 3000000000 costs only its own
// key. parse_error derives from json::exception, so it has to be caught first to report the byte
// position.
Parsed parseValues(const std::string& text) {
    Parsed parsed;
    nlohmann::json doc;
    try {
        doc = parseJson(text);
    } catch (const nlohmann::json::parse_error& e) {
        parsed.fileProblem = "invalid JSON at byte " + std::to_string(e.byte);
        return parsed;
    } catch (const nlohmann::json::exception& e) {
        // Numbers beyond double range and the like.
        parsed.fileProblem = std::string("invalid JSON (") + e.what() + ")";
        return parsed;
    }
    if (!doc.is_object()) {
        parsed.fileProblem = "not a JSON object";
        return parsed;
    }
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) {
            parsed.keyProblems.push_back("value of \"" + key + "\" is not an integer");
        } else if (!fitsInt(value)) {
            parsed.keyProblems.push_back("value of \"" + key + "\" is out of 32-bit range");
        } else {
            parsed.values.emplace(key, value.get<int>());
        }
    }
    return parsed;
}

std::string serialize(const Values& values) {
    // Starts as an object because a default json value is null; an empty map would then be saved
    // as null, and parseValues() would reject it at the next start.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values)
        doc[key] = value;
    return jsonToText(doc, 2) + "\n";
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    // symlink_status() does not follow links, so a dangling link also counts as a taken name.
    return fs::exists(fs::symlink_status(path, ec));
}

// "<path>.corrupt-<unix time>", with "-<n>" appended when that name is taken.
std::string corruptName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string name = base;
    for (int n = 1; pathExists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

fs::path folderOf(const std::string& file) {
    const fs::path p(file);
    // A bare file name has an empty parent path, which cannot be opened or searched as a
    // directory; "." stands for the same place.
    return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// Whether `file` lies in `folder` or below it, links followed.
bool isInside(const std::string& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path where = fs::weakly_canonical(folderOf(file), ec);
    if (ec) return false;
    const fs::path home = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path relative = where.lexically_relative(home);
    return !relative.empty() && *relative.begin() != "..";
}

// Temp files are "<file>.tmp-<pid>-XXXXXX", so each process has its own and a stray one can be told
// from one that a running instance is still writing.
std::string tempPrefix(const std::string& file) {
    return fs::path(file).filename().string() + ".tmp-";
}

// Removes temp files left by processes that no longer run (killed in the middle of a save).
void removeStrayTemps(const std::string& file) {
    const std::string prefix = tempPrefix(file);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        // Only a name of our own making, whose process id reads as one, is a temp file of ours.
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == std::string_view::npos) continue;
        pid_t pid = 0;
        const auto [last, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (ec != std::errc() || last != rest.data() + dash || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

// write() may take only part of the data, so the rest is offered again until none is left. On
// failure errno is still that of write(), which the caller's osError() reads.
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

// Makes a rename inside `dir` durable.
std::string syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return osError("open directory " + dir.string());
    std::string error;
    if (::fsync(fd) != 0) error = osError("fsync directory " + dir.string());
    ::close(fd);
    return error;
}

// Writes `text` to a new temp file next to `file`, flushed to the disk, with `file`'s permissions;
// returns the error or "" and the temp file's name.
std::string writeTemp(const std::string& file, const std::string& text, std::string& temp) {
    // The temp file sits in the target's folder because rename() cannot cross file systems.
    temp = (folderOf(file) / tempPrefix(file)).string() + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return osError("create a temp file in " + folderOf(file).string());
    struct stat st {};
    // mkostemp() creates the file for its owner only, so without the fchmod() below each save
    // would narrow the permissions of the file it replaces.
    const mode_t mode = ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    std::string error;
    if (::fchmod(fd, mode) != 0) error = osError("chmod " + temp);
    // Each step runs only while there is no error, so the first failure is the one reported;
    // close() runs regardless, so the descriptor is not leaked. The flush has to come before the
    // caller's rename, or a crash could leave the real name on incomplete data.
    if (error.empty() && !writeAll(fd, text)) error = osError("write " + temp);
    if (error.empty() && ::fsync(fd) != 0) error = osError("fsync " + temp);
    if (::close(fd) != 0 && error.empty()) error = osError("close " + temp);
    return error;
}

// Replaces `file` with `text` so that a crash at any point leaves either the old file or the new
// one; returns the error or "".
std::string replaceFile(const std::string& file, const std::string& text) {
    const fs::path dir = folderOf(file);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "create directory " + dir.string() + ": " + ec.message();

    std::string temp;
    if (const std::string error = writeTemp(file, text, temp); !error.empty()) {
        // mkostemp() fills in the X's in place; a name still ending in them means no temp file was
        // created and there is nothing to remove.
        if (!temp.ends_with("XXXXXX")) ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string error = osError("rename " + temp);
        ::unlink(temp.c_str());
        return error;
    }
    return syncDirectory(dir);
}

} // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}

PrefStore::PrefStore(PrefStore&& other) noexcept
    : path_(std::move(other.path_)), file_(std::move(other.file_)), persistent_(other.persistent_),
      pending_(std::exchange(other.pending_, false)), values_(std::move(other.values_)),
      writeCount_(other.writeCount_), notices_(std::move(other.notices_)),
      reportedErrors_(std::move(other.reportedErrors_)), lockFd_(std::exchange(other.lockFd_, -1)) {}

PrefStore& PrefStore::operator=(PrefStore&& other) noexcept {
    if (this == &other) return *this;
    flush();
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
    persistent_ = other.persistent_;
    pending_ = std::exchange(other.pending_, false);
    values_ = std::move(other.values_);
    writeCount_ = other.writeCount_;
    notices_ = std::move(other.notices_);
    reportedErrors_ = std::move(other.reportedErrors_);
    releaseLock();
    lockFd_ = std::exchange(other.lockFd_, -1);
    return *this;
}

PrefStore::~PrefStore() {
    flush();
    releaseLock();
}

void PrefStore::releaseLock() {
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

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

void PrefStore::setInt(std::string_view key, std::int64_t value) {
    const int stored = int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == stored) return;
    if (it != values_.end()) {
        it->second = stored;
    } else if (!spareKeys_.empty() && spareKeys_.back().key().capacity() >= key.size()) {
        auto node = std::move(spareKeys_.back());
        spareKeys_.pop_back();
        node.key().assign(key);
        node.mapped() = stored;
        values_.insert(std::move(node));
    } else {
        values_.emplace(std::string(key), stored);
    }
    if (persistent_) pending_ = true;
}

void PrefStore::reserveNewKeys(size_t count, size_t length) {
    std::erase_if(spareKeys_, [length](const auto& node) { return node.key().capacity() < length; });
    spareKeys_.reserve(count);
    std::map<std::string, int, std::less<>> made;
    while (spareKeys_.size() < count) {
        std::string key;
        key.reserve(length);
        made.emplace(std::move(key), 0);
        spareKeys_.push_back(made.extract(made.begin()));
        spareKeys_.back().key().clear();
    }
}

bool PrefStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefStore::flush() {
    if (!pending_) return;
    // Cleared before the attempt, so a failed save is not repeated by later flushes, the
    // destructor's included, until setInt() changes something again.
    pending_ = false;
    save();
}

void PrefStore::load() {
    std::string problem;
    file_ = followLinks(path_, problem);
    if (!problem.empty()) {
        useInMemoryOnly(problem, kNoticeUnusable);
        return;
    }
    // Why this store may read the file but never change it; empty when it may.
    std::string readOnly;
    const char* notice = kNoticeUnusable;
    if (!isInside(file_, folderOf(path_))) {
        readOnly = "it links to " + file_ + ", outside its folder, which the game never changes";
    } else if (!takeLock()) {
        readOnly = "another instance of the game has it open";
        notice = kNoticeNotOwner;
    } else {
        persistent_ = true;
        removeStrayTemps(file_);
    }
    std::string text;
    switch (RegularFile::read(file_, kMaxFileBytes, text, problem)) {
    case RegularFile::Status::Missing:
        if (!readOnly.empty()) useInMemoryOnly(readOnly, notice);
        return;
    case RegularFile::Status::Unusable:
        useInMemoryOnly(readOnly.empty() ? problem : readOnly + "; " + problem, notice);
        return;
    case RegularFile::Status::TooBig:
        problem = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        break;
    case RegularFile::Status::Read:
        break;
    }
    Parsed parsed = problem.empty() ? parseValues(text) : Parsed{problem, {}, {}};
    if (!readOnly.empty()) {
        // Whatever reads well is played with; nothing is moved, copied or written.
        values_ = std::move(parsed.values);
        const std::string& damage = parsed.fileProblem.empty() && !parsed.keyProblems.empty()
                                        ? parsed.keyProblems.front()
                                        : parsed.fileProblem;
        useInMemoryOnly(damage.empty() ? readOnly : readOnly + "; " + damage, notice);
        return;
    }
    if (!parsed.fileProblem.empty()) {
        setAside(parsed.fileProblem);
        return;
    }
    values_ = std::move(parsed.values);
    if (!parsed.keyProblems.empty()) keepCopyOfOriginal(parsed.keyProblems);
}

bool PrefStore::takeLock() {
    // The lock lives in a file of its own beside the progress: the progress file itself is replaced
    // at every save, and a lock on a replaced file guards nothing. The system lets it go when the
    // process ends, however it ends.
    std::error_code ec;
    fs::create_directories(folderOf(file_), ec);
    const std::string lockFile = file_ + ".lock";
    lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Where no lock can be had (a folder that cannot be written) no save can succeed either.
    if (lockFd_ < 0) return true;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    const bool taken = errno == EWOULDBLOCK;
    releaseLock();
    return !taken;
}

void PrefStore::useInMemoryOnly(const std::string& problem, const char* notice) {
    persistent_ = false;
    pending_ = false;
    Log::warning("prefs: " + path_ + ": " + problem +
                 "; leaving it as it is and keeping preferences in memory only");
    notices_.emplace_back(notice);
}

void PrefStore::setAside(const std::string& problem) {
    const std::string target = corruptName(file_);
    std::error_code ec;
    fs::rename(file_, target, ec);
    if (ec) {
        // Saving now would overwrite the only copy of what the player had.
        useInMemoryOnly(problem + "; could not move it aside (" + ec.message() + ")", kNoticeUnusable);
        return;
    }
    Log::warning("prefs: " + path_ + ": " + problem + "; moved it to " + target +
                 "; starting with no preferences");
    notices_.emplace_back(kNoticeSetAside);
}

void PrefStore::keepCopyOfOriginal(const std::vector<std::string>& problems) {
    const std::string copy = corruptName(file_);
    std::error_code ec;
    fs::copy_file(file_, copy, ec);
    if (ec) {
        useInMemoryOnly(problems.front() + "; could not keep a copy of the file (" + ec.message() + ")",
                        kNoticeUnusable);
        return;
    }
    for (const std::string& problem : problems)
        Log::warning("prefs: " + path_ + ": " + problem +
                     "; dropped that key, kept the others; the original file is copied to " + copy);
    notices_.emplace_back(kNoticeDropped);
    // The file is rewritten without the bad keys at the first flush, so the next start is clean.
    pending_ = true;
}

void PrefStore::save() {
    if (!persistent_) return;
    // Writes to file_, the path with links resolved, while log messages name path_ as the caller
    // gave it.
    const std::string error = replaceFile(file_, serialize(values_));
    if (error.empty()) {
        ++writeCount_;
        return;
    }
    // insert() reports whether the text is new, so an identical error is logged once per store.
    if (reportedErrors_.insert(error).second) {
        Log::warning("prefs: cannot save " + path_ + " (" + error + "); keeping preferences in memory only");
    }
}

std::string PrefStore::pathBeside(const std::string& file, std::string_view name) {
    return (std::filesystem::path(file).parent_path() / name).string();
}
