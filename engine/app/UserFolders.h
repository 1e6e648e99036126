#pragma once
// The per-user base folders of the XDG base directory rules, read in this one place. A variable that
// is unset, empty or not an absolute path is ignored (the rules say so), as is the root folder itself,
// and the default under $HOME applies; without either there is no such folder. These are the rules of a
// desktop's system (engine/platform/DesktopSystem); platforms that keep their files elsewhere (a browser's
// storage, a phone's app folder) do not use them.
#include <optional>
#include <string>

class UserFolders {
public:
    // $XDG_CONFIG_HOME, else $HOME/.config.
    static std::optional<std::string> configHome();
    // The player's pictures: $XDG_PICTURES_DIR, else the one user-dirs.dirs in the config folder names
    // ("$HOME/..." or an absolute path; nothing else of the shell is read), else $HOME/Pictures.
    static std::optional<std::string> picturesHome();
    // $XDG_DATA_HOME, else $HOME/.local/share.
    static std::optional<std::string> dataHome();
    // The folder for an app's saved data, made if need be, ending in '/': <dataHome>/<org>/<app>/;
    // nothing, with `why`, where there is none.
    static std::optional<std::string> appDataFolder(const char* org, const char* app, std::string& why);
    // `variable` if it is an absolute path, else `home` + `underHome` if HOME is one.
    static std::optional<std::string> resolve(const char* variable, const char* underHome);
};
