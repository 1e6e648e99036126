// The system of a browser's page, through SDL: files come from the page's virtual file system (the
// game's package preloaded, the progress in the page's storage), the player's languages from the
// browser, log lines go to the page's console (stderr) as "[level] text".
#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "engine/core/System.h"

namespace {

// Carries out the System calls with SDL and stat. openAsset() wraps an SDL handle in the stream
// class here, which closes it when destroyed. An ordinary failure comes back as a null or empty
// result with SDL's message in `why`, or through the stream's error(); only a path that is neither
// a regular file nor a folder throws. Strings that SDL allocates are copied before they are freed.
class RwStream : public AssetStream {
public:
    // Takes ownership of `file`, which must not be null: no method checks it, and openAsset()
    // returns before this on a failed open.
    explicit RwStream(SDL_RWops* file) : file_(file) {}
    ~RwStream() override { SDL_RWclose(file_); }
    // A copy would close the same handle a second time.
    RwStream(const RwStream&) = delete;
    RwStream& operator=(const RwStream&) = delete;

    int64_t size() override { return SDL_RWsize(file_); }
    bool seek(int64_t offset) override {
        if (SDL_RWseek(file_, offset, RW_SEEK_SET) >= 0) return true;
        error_ = SDL_GetError();
        return false;
    }
    // SDL_RWread gives 0 both at the end and on an error; only an error leaves a message.
    size_t read(void* into, size_t bytes) override {
        // SDL keeps the message of an earlier failure, which a plain end of file would otherwise
        // pick up as its own.
        SDL_ClearError();
        // With items of one byte, the count returned is a count of bytes.
        const size_t got = SDL_RWread(file_, into, 1, bytes);
        const char* const error = SDL_GetError();
        if (got == 0 && error != nullptr && error[0] != '\0') error_ = error;
        return got;
    }
    std::string error() const override { return error_; }

private:
    SDL_RWops* file_;
    std::string error_;
};

} // namespace

void System::startProcess() {}

Platform System::platform() {
    return Platform::Web;
}

std::string System::executableFolder() {
    char* const base = SDL_GetBasePath();
    if (base == nullptr) return "";
    const std::string folder = base;
    SDL_free(base);
    return folder;
}

std::unique_ptr<AssetStream> System::openAsset(const std::string& path, const std::string& shownAs,
                                               std::string& why) {
    struct stat st {};
    // A path that stat cannot find goes on to SDL, whose message then fills `why`.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw std::runtime_error(shownAs + ": cannot be read (not a regular file)");
    SDL_RWops* const file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        why = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<RwStream>(file);
}

bool System::isAssetFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> System::appDataFolder(const char* org, const char* app, std::string& why) {
    char* const dir = SDL_GetPrefPath(org, app);
    if (dir == nullptr) {
        why = SDL_GetError();
        return std::nullopt;
    }
    const std::string folder = dir;
    SDL_free(dir);
    return folder;
}

std::optional<std::string> System::configFolder() {
    return std::nullopt;
}

std::optional<std::string> System::picturesFolder() {
    return std::nullopt;
}

void System::writeLog(LogLevel level, const std::string& text) {
    // The text is an argument, not the format, so a "%" in it prints as it stands.
    std::fprintf(stderr, "[%s] %s\n", Log::levelName(level), text.c_str());
}

bool System::hasThreads() {
    return false;
}

std::vector<SystemLocale> System::preferredLocales() {
    std::vector<SystemLocale> locales;
    SDL_Locale* const list = SDL_GetPreferredLocales();
    // An entry with a null language ends the list; a language without a country, such as "en",
    // gives {"en", ""}.
    for (const SDL_Locale* l = list; l != nullptr && l->language != nullptr; ++l)
        locales.push_back(SystemLocale{l->language, l->country == nullptr ? "" : l->country});
    SDL_free(list);
    return locales;
}
