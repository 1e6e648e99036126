#pragma once
// The player's settings of the program itself, kept apart from the game's saved progress (which holds
// only the game's own keys): full screen, mute, the effect and music volumes in percent, the language,
// when the touch controls show, and where the window stood. Stored in
// "settings.json" through a PrefStore, so the file gets the same care: a corrupt file is moved aside
// with a warning and the defaults apply. Where it lives is the app's choice (the per-user config
// folder, or beside a progress file); openMoving() brings a file over from where it used to live.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Platform.h"
#include "engine/input/TouchControls.h"
#include "engine/prefs/PrefStore.h"

// Where a window stood: its display (SDL's index), its top left corner in that display's coordinates
// and its size, in screen coordinates.
struct WindowPlace {
    int display = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    static Settings inMemory();
    static Settings open(const std::string& path);
    // The settings at `path`. When there is no file there yet but `previous` (where an earlier version
    // kept it) holds one, that file is moved to `path` first and read from there. A file that cannot be
    // moved (or is a symbolic link) is read and saved where it is: the player's settings are never lost.
    static Settings openMoving(const std::string& path, const std::string& previous);
    // The settings file that belongs with a progress file: the same folder, kFileName.
    static std::string pathBeside(const std::string& progressFile);

    bool fullscreen() const { return store_.getInt("fullscreen") != 0; }
    bool muted() const { return store_.getInt("muted") != 0; }
    // 0 to 100; 100 until set.
    int effectsVolume() const { return volume("effectsVolume"); }
    int musicVolume() const { return volume("musicVolume"); }

    // The language the player chose, as a platform language name; "" to follow the device's.
    std::string language() const;
    // How the touch controls show; until the player chooses: Auto on desktops, Always on phones and in
    // a browser, where a finger is how most play.
    TouchControls touchControls(Platform platform) const;
    // Where the window stood when the game last ran in a window (not in full screen), if it did.
    std::optional<WindowPlace> windowPlace() const;

    void setFullscreen(bool on) { set("fullscreen", on ? 1 : 0); }
    void setMuted(bool on) { set("muted", on ? 1 : 0); }
    void setEffectsVolume(int percent);
    void setMusicVolume(int percent);
    // A platform language name, or "" for the device's; a name the game does not know counts as "".
    void setLanguage(std::string_view name);
    void setTouchControls(TouchControls mode) { set("touchControls", int(mode)); }
    void setWindowPlace(const WindowPlace& place);
    // Writes every setting the player can choose with its value now (the defaults too), so the file
    // shows them all once the player has seen the options.
    void writeAll(Platform platform);
    // Goes up with every change, so a driver can tell when to apply the settings again.
    int revision() const { return revision_; }

    // Saves what changed, if anything.
    void flush() { store_.flush(); }
    const PrefStore& store() const { return store_; }
    // The folder of the settings file, which also holds the player's other configuration (gamepad
    // mappings); empty when the settings are kept in memory.
    std::string folder() const;

private:
    explicit Settings(PrefStore store) : store_(std::move(store)) {}
    int volume(const char* key) const;
    void set(std::string_view key, int value);

    PrefStore store_;
    int revision_ = 0;
};
