/*
 * Finds per-user folders from environment variables, falling back step by step. resolve() holds
 * the shared rule, a usable variable first and then a path under HOME; configHome() and dataHome()
 * are that rule with fixed names. picturesHome() also reads user-dirs.dirs from the config folder,
 * and appDataFolder() is the one that creates something on disk.
 */
#include "engine/app/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::optional<std::string> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

} // namespace

std::optional<std::string> UserFolders::resolve(const char* variable, const char* underHome) {
    // The root is no per-user folder: files would land in /<org> of the whole machine.
    const std::optional<std::string> set = absoluteVariable(variable);
    // A value of nothing but slashes counts as the root: with the variable at "//" and HOME at
    // "/home/player", ".config" gives "/home/player/.config".
    if (set && set->find_first_not_of('/') != std::string::npos) return set;
    if (std::optional<std::string> home = absoluteVariable("HOME")) return *home + "/" + underHome;
    return std::nullopt;
}

namespace {

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs, as xdg-user-dirs writes it.
std::optional<std::string> picturesFromUserDirs() {
    const std::optional<std::string> config = UserFolders::configHome();
    if (!config) return std::nullopt;
    std::ifstream in(*config + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The size check keeps the key's own opening quote from passing as the closing one, which
        // would make the length below wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME/", 0) == 0) {
            const std::optional<std::string> home = absoluteVariable("HOME");
            // Skips the five characters of $HOME and keeps the slash: "$HOME/Pics" becomes
            // "/home/player/Pics".
            if (home) return *home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> UserFolders::picturesHome() {
    if (std::optional<std::string> set = absoluteVariable("XDG_PICTURES_DIR")) return set;
    if (std::optional<std::string> named = picturesFromUserDirs()) return named;
    // The variable was already found not to be absolute, so this comes down to the folder under
    // HOME.
    return resolve("XDG_PICTURES_DIR", "Pictures");
}

std::optional<std::string> UserFolders::configHome() {
    return resolve("XDG_CONFIG_HOME", ".config");
}

std::optional<std::string> UserFolders::dataHome() {
    return resolve("XDG_DATA_HOME", ".local/share");
}

std::optional<std::string> UserFolders::appDataFolder(const char* org, const char* app, std::string& why) {
    // A relative XDG_DATA_HOME is ignored, as the rules say.
    const std::optional<std::string> data = dataHome();
    if (!data) {
        why = "neither XDG_DATA_HOME nor HOME is an absolute path";
        return std::nullopt;
    }
    const std::string folder = *data + "/" + org + "/" + app + "/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        why = "cannot make " + folder + ": " + ec.message();
        return std::nullopt;
    }
    return folder;
}
