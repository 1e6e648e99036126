/*
 * Implements the System functions with POSIX calls and C stdio: signal setup, asset files,
 * folders, logging and locales. openAsset checks a path and hands the open file to a FileStream,
 * which owns it from then on and keeps the text of its last failure. Locale strings pass through
 * addLocales, which splits a list, and addLocale, which parses one entry.
 */
#include "engine/platform/DesktopSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "engine/app/UserFolders.h"

namespace {

class FileStream : public AssetStream {
public:
    explicit FileStream(std::FILE* file) : file_(file) {}
    // Closing here makes the stream the sole owner, so copying is disabled to prevent a second
    // fclose on the same file.
    ~FileStream() override { std::fclose(file_); }
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    int64_t size() override {
        struct stat st {};
        // Anything other than a regular file, a directory included, reports -1, as does a failed
        // fstat.
        return ::fstat(::fileno(file_), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
    }
    bool seek(int64_t offset) override {
        if (::fseeko(file_, off_t(offset), SEEK_SET) == 0) return true;
        error_ = std::strerror(errno);
        return false;
    }
    size_t read(void* into, size_t bytes) override {
        const size_t got = std::fread(into, 1, bytes, file_);
        // Zero bytes can mean the end of the file or a failure; ferror tells them apart, and just
        // the failure sets error_.
        if (got == 0 && std::ferror(file_) != 0) error_ = std::strerror(errno);
        return got;
    }
    std::string error() const override { return error_; }

private:
    std::FILE* file_;
    std::string error_;
};

void addLocale(std::vector<SystemLocale>& out, std::string_view entry) {
    // "de_DE.UTF-8" is cut to "de_DE" and stored as "de" and "DE"; a plain "de" gets an empty
    // second part. Cutting first also lets "C.UTF-8" be recognised as "C".
    entry = entry.substr(0, entry.find('.'));
    entry = entry.substr(0, entry.find('@'));
    if (entry.empty() || entry == "C") return;
    const size_t split = entry.find('_');
    out.push_back(
        SystemLocale{std::string(entry.substr(0, split)),
                     split == std::string_view::npos ? std::string() : std::string(entry.substr(split + 1))});
}

void addLocales(std::vector<SystemLocale>& out, const char* list) {
    if (list == nullptr) return;
    std::string_view rest = list;
    for (;;) {
        const size_t colon = rest.find(':');
        // An empty piece, as in "de::en", is dropped by addLocale.
        addLocale(out, rest.substr(0, colon));
        if (colon == std::string_view::npos) return;
        rest.remove_prefix(colon + 1);
    }
}

void hangUp(int) {
    // Passes a hang-up on as SIGTERM, so both signals end in whatever handling SIGTERM has.
    std::raise(SIGTERM);
}

} // namespace

std::vector<SystemLocale> DesktopSystem::localesFrom(const char* lang, const char* language) {
    std::vector<SystemLocale> locales;
    addLocales(locales, lang);
    addLocales(locales, language);
    return locales;
}

void System::startProcess() {
    // By default SIGPIPE and SIGUSR1 end the process. With SIGPIPE ignored, writing to a closed
    // pipe fails with an error instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGUSR1, &ignore, nullptr);
    struct sigaction hup {};
    hup.sa_handler = hangUp;
    ::sigaction(SIGHUP, &hup, nullptr);
}

Platform System::platform() {
    return Platform::LinuxDesktop;
}

std::string System::executableFolder() {
    char path[4096];
    // readlink adds no terminating zero, so the view below takes its length from the return value.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    const std::string_view exe(path, size_t(length));
    const size_t slash = exe.rfind('/');
    // The slash is kept, so "/opt/game/run" gives "/opt/game/" and a file name can be appended
    // directly.
    return slash == std::string_view::npos ? std::string() : std::string(exe.substr(0, slash + 1));
}

std::unique_ptr<AssetStream> System::openAsset(const std::string& path, const std::string& shownAs,
                                               std::string& why) {
    struct stat st {};
    // Pipes and devices are refused before fopen, which could block on a pipe without a writer. A
    // missing path passes this check and is reported through why with a null result.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw std::runtime_error(shownAs + ": cannot be read (not a regular file)");
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FileStream>(file);
}

bool System::isAssetFolder(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> System::appDataFolder(const char* org, const char* app, std::string& why) {
    return UserFolders::appDataFolder(org, app, why);
}

std::optional<std::string> System::configFolder() {
    return UserFolders::configHome();
}

std::optional<std::string> System::picturesFolder() {
    return UserFolders::picturesHome();
}

void System::writeLog(LogLevel level, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", Log::levelName(level), text.c_str());
}

bool System::hasThreads() {
    return true;
}

std::vector<SystemLocale> System::preferredLocales() {
    return DesktopSystem::localesFrom(std::getenv("LANG"), std::getenv("LANGUAGE"));
}
