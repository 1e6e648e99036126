#pragma once
// The player's settings of the program itself, kept apart from the game's saved progress (which holds
// only the game's own keys): full screen, mute, and the effect and music volumes in percent. Stored in
// "settings.json" beside the progress file, through a PrefStore, so the file gets the same care: a
// corrupt file is moved aside with a warning and the defaults apply.
#include <string>

#include "engine/prefs/PrefStore.h"

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    static Settings inMemory();
    static Settings open(const std::string& path);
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

private:
    explicit Settings(PrefStore store) : store_(std::move(store)) {}
    int volume(const char* key) const;

    PrefStore store_;
};
