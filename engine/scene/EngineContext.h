#pragma once
// What lives across scene loads: the assets, the saved progress and the player's settings, sound,
// input, the GUI, the clock, the random source, the platform and the notices on screen. The app makes one per
// run and the run's scene works in it; tests and tools may let a scene make its own.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Settings.h"
#include "engine/replay/ReplayShelf.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/Notices.h"

struct EngineContext {
    // Without `audio` sound is recorded, not played (the null backend).
    EngineContext(std::string dataDir, PrefStore prefs, std::unique_ptr<Audio> audio = nullptr);
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    AssetLibrary assets;
    PrefStore prefs;
    // The game's records of its runs (personal bests and counts), kept apart from the progress in
    // kRecordsFile beside it; in memory until the driver opens that file.
    static constexpr const char* kRecordsFile = "stats.json";
    PrefStore records = PrefStore::inMemory();
    // The program's own settings (full screen, sound); in memory until the driver opens their file.
    Settings settings = Settings::inMemory();
    std::unique_ptr<Audio> audio;
    Input input;
    Gui gui;
    Random random;
    Clock clock;
    // The platform the game believes it runs on: the build's, unless a driver or test says otherwise.
    Platform platform = System::platform();
    // The device's system language as one of the platform's language names ("English",
    // "ChineseTraditional", "Unknown"...); the driver sets it from the locale or --language.
    std::string systemLanguage = "Unknown";
    // The device's own language, and whether --language fixed the one the game uses: otherwise the
    // language the player chose in the settings wins over the device's (Scene::followSettings).
    std::string deviceLanguage = "Unknown";
    bool languageFixed = false;
    // The game's words for the engine's own texts (its notices), called with the English text while a
    // scene runs; empty: the English text shows.
    std::function<std::string(std::string_view)> words;
    // What the engine tells the player in front of every scene's GUI; the saved progress's own notices
    // (a damaged file set aside) are posted as the context is made.
    Notices notices;

    // Where a window keeps the recordings of its runs (closed until the driver opens it).
    ReplayShelf replays;

    // While a recording plays back or a demo runs, stores in memory holding `progress` and `records`
    // take the place of the player's own, so nothing of that run reaches them; dropStandIns puts the
    // player's back. A second useStandIns replaces the stand-ins only.
    void useStandIns(const ReplayValues& progress, const ReplayValues& records);
    void dropStandIns();
    bool hasStandIns() const { return playerStores_ != nullptr; }

private:
    struct Stores {
        PrefStore prefs;
        PrefStore records;
    };
    std::unique_ptr<Stores> playerStores_;
};
