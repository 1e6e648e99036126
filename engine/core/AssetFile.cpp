#include "engine/core/AssetFile.h"

#include <SDL_error.h>
#include <SDL_rwops.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace {

struct Close {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using File = std::unique_ptr<SDL_RWops, Close>;

// Opens a path that is a file (or a folder, which reads as nothing). What a phone's package holds is
// not seen by stat and opens as usual.
File openFile(const std::string& path, const std::string& name) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw std::runtime_error(name + ": cannot be read (not a regular file)");
    return File(SDL_RWFromFile(path.c_str(), "rb"));
}

// SDL_RWread gives 0 both at the end and on an error; only an error leaves a message.
bool readFailed() {
    const char* error = SDL_GetError();
    return error != nullptr && error[0] != '\0';
}

// Reads the rest of an open file; nothing when its first read fails (a folder opens, but does not read).
// A file that tells its size is read straight into a string of that size; the loop takes whatever follows.
std::optional<std::string> readOpen(SDL_RWops* file, const std::string& name, size_t maxBytes) {
    const Sint64 size = SDL_RWsize(file);
    std::string bytes(size > 0 && uint64_t(size) <= maxBytes ? size_t(size) : 0, '\0');
    SDL_ClearError();
    bytes.resize(bytes.empty() ? 0 : SDL_RWread(file, bytes.data(), 1, bytes.size()));
    std::array<char, 16 * 1024> chunk;
    for (;;) {
        const size_t got = SDL_RWread(file, chunk.data(), 1, chunk.size());
        if (got == 0) break;
        if (bytes.size() + got > maxBytes)
            throw std::runtime_error(name + ": larger than " + std::to_string(maxBytes >> 20) + " MiB");
        bytes.append(chunk.data(), got);
    }
    if (!readFailed()) return bytes;
    if (bytes.empty()) return std::nullopt;
    throw std::runtime_error(name + ": cannot be read (" + SDL_GetError() + ")");
}

} // namespace

std::string AssetFile::read(const std::string& path, const std::string& shownAs, size_t maxBytes) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    const File file = openFile(path, name);
    std::optional<std::string> bytes = file ? readOpen(file.get(), name, maxBytes) : std::nullopt;
    if (!bytes) throw std::runtime_error(name + ": cannot be read (" + SDL_GetError() + ")");
    return std::move(*bytes);
}

std::optional<std::string> AssetFile::readIfPresent(const std::string& path, const std::string& shownAs,
                                                    size_t maxBytes) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    const File file = openFile(path, name);
    if (!file) return std::nullopt;
    return readOpen(file.get(), name, maxBytes);
}

bool AssetFile::exists(const std::string& path) {
    return openFile(path, path) != nullptr;
}

std::string AssetFile::join(const std::string& folder, const std::string& relative) {
    return folder.empty() ? relative : folder + "/" + relative;
}
