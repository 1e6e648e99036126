#include "engine/prefs/Settings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Whether anything is at `path`, a dangling link or an entry that cannot be looked at included.
bool occupied(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Moves `from` to `to` (a new file), also across file systems; false with `ec` set when it could not.
bool moveFile(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::create_directories(to.parent_path(), ec);
    if (ec) return false;
    fs::rename(from, to, ec);
    if (ec != std::errc::cross_device_link) return !ec;
    // Another file system: a whole copy under a temporary name, renamed into place, then the old one
    // goes. Until the rename the old file is the only one.
    const fs::path part = to.string() + ".part";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    fs::remove(from, ec);
    if (ec) Log::warning("settings: moved " + from.string() + " but cannot remove it (" + ec.message() + ")");
    ec.clear();
    return true;
}

} // namespace

Settings Settings::inMemory() {
    return Settings(PrefStore::inMemory());
}

Settings Settings::open(const std::string& path) {
    return Settings(PrefStore::open(path));
}

Settings Settings::openMoving(const std::string& path, const std::string& previous) {
    if (occupied(path) || !occupied(previous)) return open(path);
    std::error_code ec;
    // A link may point anywhere (and a relative one elsewhere once moved): it stays, and so do the
    // settings it leads to.
    if (fs::is_symlink(previous, ec)) {
        Log::info("settings: " + previous + " is a link, so it stays where it is");
        return open(previous);
    }
    if (!moveFile(previous, path, ec)) {
        Log::warning("settings: cannot move " + previous + " to " + path + " (" + ec.message() +
                     "); they stay where they are");
        return open(previous);
    }
    Log::info("settings: moved " + previous + " to " + path);
    return open(path);
}

std::string Settings::folder() const {
    return store_.persistent() ? fs::path(store_.path()).parent_path().string() : std::string();
}

std::string Settings::pathBeside(const std::string& progressFile) {
    return PrefStore::pathBeside(progressFile, kFileName);
}

int Settings::volume(const char* key) const {
    return store_.hasKey(key) ? std::clamp(store_.getInt(key), 0, 100) : 100;
}

void Settings::setEffectsVolume(int percent) {
    store_.setInt("effectsVolume", std::clamp(percent, 0, 100));
}

void Settings::setMusicVolume(int percent) {
    store_.setInt("musicVolume", std::clamp(percent, 0, 100));
}
