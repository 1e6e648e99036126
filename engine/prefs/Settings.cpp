#include "engine/prefs/Settings.h"

#include "engine/core/LanguageNames.h"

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

// An absent key gives 100, where getInt() alone would give 0; a stored 250 reads as 100 and -5 as
// 0.
int Settings::volume(const char* key) const {
    return store_.hasKey(key) ? std::clamp(store_.getInt(key), 0, 100) : 100;
}

void Settings::set(std::string_view key, int value) {
    if (store_.hasKey(key) && store_.getInt(key) == value) return;
    store_.setInt(key, value);
    ++revision_;
}

void Settings::setEffectsVolume(int percent) {
    set("effectsVolume", std::clamp(percent, 0, 100));
}

void Settings::setMusicVolume(int percent) {
    set("musicVolume", std::clamp(percent, 0, 100));
}

// The file keeps a language as its number in LanguageNames' stored list, 0 for the device's.
std::string Settings::language() const {
    return std::string(LanguageNames::storedName(store_.getInt("language")));
}

void Settings::setLanguage(std::string_view name) {
    set("language", LanguageNames::storedNumber(name));
}

TouchControls Settings::touchControls(Platform platform) const {
    const int stored = store_.getInt("touchControls");
    if (store_.hasKey("touchControls") && stored >= int(TouchControls::Auto) &&
        stored <= int(TouchControls::Never))
        return TouchControls(stored);
    return isDesktop(platform) ? TouchControls::Auto : TouchControls::Always;
}

std::optional<WindowPlace> Settings::windowPlace() const {
    for (const char* key : {"windowDisplay", "windowX", "windowY", "windowWidth", "windowHeight"})
        if (!store_.hasKey(key)) return std::nullopt;
    const WindowPlace place{store_.getInt("windowDisplay"), store_.getInt("windowX"),
                            store_.getInt("windowY"), store_.getInt("windowWidth"),
                            store_.getInt("windowHeight")};
    if (place.display < 0 || place.width <= 0 || place.height <= 0) return std::nullopt;
    return place;
}

void Settings::setWindowPlace(const WindowPlace& place) {
    set("windowDisplay", place.display);
    set("windowX", place.x);
    set("windowY", place.y);
    set("windowWidth", place.width);
    set("windowHeight", place.height);
}

void Settings::writeAll(Platform platform) {
    setFullscreen(fullscreen());
    setMuted(muted());
    setEffectsVolume(effectsVolume());
    setMusicVolume(musicVolume());
    setLanguage(language());
    setTouchControls(touchControls(platform));
}
