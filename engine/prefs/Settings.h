#pragma once
// The player's settings of the program itself, kept apart from the game's saved progress (which holds
// only the game's own keys): full screen, mute, and the effect and music volumes in percent. Stored in
// "settings.json" through a PrefStore, so the file gets the same care: a corrupt file is moved aside
// with a warning and the defaults apply. Where it lives is the app's choice (the per-user config
// folder, or beside a progress file); openMoving() brings a file over from where it used to live.
#include <string>

#include "engine/prefs/PrefStore.h"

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

    void setFullscreen(bool on) { store_.setInt("fullscreen", on ? 1 : 0); }
    void setMuted(bool on) { store_.setInt("muted", on ? 1 : 0); }
    void setEffectsVolume(int percent);
    void setMusicVolume(int percent);

    // Saves what changed, if anything.
    void flush() { store_.flush(); }
    const PrefStore& store() const { return store_; }
    // The folder of the settings file, which also holds the player's other configuration (gamepad
    // mappings); empty when the settings are kept in memory.
    std::string folder() const;

private:
    explicit Settings(PrefStore store) : store_(std::move(store)) {}
    int volume(const char* key) const;

    PrefStore store_;
};
