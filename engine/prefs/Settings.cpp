#include "engine/prefs/Settings.h"

#include <algorithm>

Settings Settings::inMemory() {
    return Settings(PrefStore::inMemory());
}

Settings Settings::open(const std::string& path) {
    return Settings(PrefStore::open(path));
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
