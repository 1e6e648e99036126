#include "engine/app/App.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

#include "engine/app/CommandLine.h"
#include "engine/app/DataLocator.h"
#include "engine/app/ReplayDriver.h"
#include "engine/app/ScriptAttacher.h"
#include "engine/app/StateDump.h"
#include "engine/app/SystemLanguage.h"
#include "engine/app/WindowPlatform.h"
#include "engine/core/JsonText.h"
#include "engine/core/LanguageNames.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Settings.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScriptClass.h"
#include "engine/scene/ScriptRegistry.h"

namespace {

bool writeDump(Scene& scene, const std::string& target) {
    const std::string text = jsonToText(StateDump::make(scene), 1, true) + "\n";
    if (target == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "prospector: cannot write the dump to %s\n", target.c_str());
        return false;
    }
    return true;
}

// --help and --version: 0 once the text is out, 1 with the reason when it could not be written (a full
// disk, a closed pipe).
int printAndExit(const std::string& text, const char* what) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    const int error = errno;
    std::fprintf(stderr, "prospector: cannot write %s: %s\n", what, std::strerror(error));
    return 1;
}

PrefStore openPrefs(const CommandLine& cl, const AppConfig& config) {
    if (!cl.prefsFile.empty()) return PrefStore::open(cl.prefsFile);
    if (cl.headless) return PrefStore::inMemory();
    if (config.application.empty()) {
        Log::warning("this build names no per-user data folder; progress is kept in memory only");
        return PrefStore::inMemory();
    }
    std::string why;
    const std::optional<std::string> dir =
        System::appDataFolder(config.organisation.c_str(), config.application.c_str(), why);
    if (!dir) {
        Log::warning("no per-user data folder (" + why + "); progress is kept in memory only");
        return PrefStore::inMemory();
    }
    return PrefStore::open(*dir + "prefs.json");
}

// The window's settings: in the per-user config folder where the platform has one, moved there from
// beside the saved progress where earlier versions kept them; beside a progress file named with
// --prefs (so such a run keeps to its own files), or where the platform has no config folder; in
// memory when the progress is.
// The game's folder in the config folder is its organisation's name, as in the per-user data folder.
Settings openSettings(const CommandLine& cl, const AppConfig& app, const PrefStore& progress) {
    if (!progress.persistent()) return Settings::inMemory();
    const std::string beside = Settings::pathBeside(progress.path());
    const std::optional<std::string> config = System::configFolder();
    if (!cl.prefsFile.empty() || !config || app.organisation.empty()) return Settings::open(beside);
    return Settings::openMoving(*config + "/" + app.organisation + "/" + Settings::kFileName, beside);
}

// The game's records go beside its progress.
PrefStore openRecords(const PrefStore& progress) {
    if (!progress.persistent()) return PrefStore::inMemory();
    return PrefStore::open(PrefStore::pathBeside(progress.path(), EngineContext::kRecordsFile));
}

// The folder of a window's recordings, beside its progress; none for a progress kept in memory.
std::string replayFolder(const PrefStore& progress) {
    if (!progress.persistent()) return "";
    return PrefStore::pathBeside(progress.path(), ReplayShelf::kFolderName);
}

// The context drawing a headless run's picture; null, with the reason on stderr, when there is none.
std::unique_ptr<OffscreenPicture> openPicture(const CommandLine& cl, const AssetLibrary& assets) {
    std::string why;
    const WindowPlatform* const platform = WindowPlatform::get(why);
    try {
        if (platform != nullptr) return platform->openOffscreen(assets, cl.screenWidth, cl.screenHeight);
    } catch (const std::exception& e) {
        why = e.what();
    }
    std::fprintf(stderr, "prospector: cannot take the screenshot: %s\n", why.c_str());
    return nullptr;
}

int runHeadless(const CommandLine& cl, Scene& scene, ReplayDriver& driver, const InputScript& script) {
    // The context comes first, so a run that cannot draw fails before it plays.
    std::unique_ptr<OffscreenPicture> offscreen;
    if (!cl.screenshotFile.empty()) {
        offscreen = openPicture(cl, scene.assets());
        if (!offscreen) return 1;
    }
    // Effects change nothing but pictures, so a run that draws none skips them.
    scene.effects().setEnabled(offscreen != nullptr);
    const int frames = driver.watching() ? int(driver.framesToPlay()) : cl.frames;
    // The dump lists every play; a level plays fewer sounds than it has frames.
    scene.audio().reserveRecords(size_t(std::max(frames, 0)));
    for (int frame = 0; frame < frames && !scene.quitRequested(); ++frame) {
        scene.input().beginFrame();
        if (!driver.watching()) script.apply(frame, scene.input());
        scene.runFrame(driver.frameTime(cl.dt));
        if (!driver.afterFrame(false)) break;
    }
    driver.finish();
    if (scene.quitRequested())
        Log::info("the game quit at frame " + std::to_string(scene.clock().frameCount()));
    if (offscreen) {
        try {
            offscreen->save(scene, cl.screenshotFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "prospector: %s\n", e.what());
            return 1;
        }
    }
    if (!cl.dumpFile.empty() && !writeDump(scene, cl.dumpFile)) return 1;
    if (!driver.recordError().empty()) {
        std::fprintf(stderr, "prospector: --record: %s\n", driver.recordError().c_str());
        return 1;
    }
    return 0;
}

// What lives across the run's scene loads: preferences, settings and sound (a window's platform plays
// it; headless runs, without one, only record it), with the command line's seed, language and platform.
std::unique_ptr<EngineContext> makeContext(const CommandLine& cl, const std::string& dataDir,
                                           const AppConfig& config, const WindowPlatform* window) {
    auto context = std::make_unique<EngineContext>(dataDir, openPrefs(cl, config),
                                                   window != nullptr ? window->openAudio() : nullptr);
    context->random.setSeed(cl.seed);
    context->words = config.words;
    context->records = openRecords(context->prefs);
    std::string language = cl.language.empty() ? SystemLanguage::current() : cl.language;
    if (!cl.language.empty()) {
        const std::string_view name = LanguageNames::findName(cl.language);
        if (name.empty())
            Log::warning("--language \"" + cl.language +
                         "\" is not a language name the game knows; texts show in English");
        else
            language = name;
    }
    context->systemLanguage = language;
    context->deviceLanguage = SystemLanguage::current();
    context->languageFixed = !cl.language.empty();
    if (cl.platform) context->platform = *cl.platform;
    return context;
}

// What the run does with recordings: a window records the game's levels onto its shelf, --record into a
// file; the autopilot flies the live run under --autopilot and any recording made under it.
ReplayDriver::Setup driverSetup(const CommandLine& cl, const AppConfig& config) {
    ReplayDriver::Setup setup;
    if (!cl.headless || !cl.recordFile.empty()) setup.recordedScenes = config.recordedScenes;
    setup.keepOnShelf = !cl.headless;
    setup.recordFile = cl.recordFile;
    const ScriptClass* const pilot =
        config.autopilotScript.empty() ? nullptr : ScriptRegistry::find(config.autopilotScript);
    if (pilot == nullptr) return setup;
    setup.makePilot = [pilot, ship = config.autopilotShip, carrier = config.autopilotCarrier] {
        return ReplayPilot([attacher = ScriptAttacher(*pilot, ship, carrier)](Scene& s) mutable {
            attacher.beforeFrame(s);
        });
    };
    if (cl.autopilot) setup.livePilot = setup.makePilot();
    return setup;
}

// The context, the scene working in it with the command line's settings, and the first scene read: the
// recording's, with `replay`.
RunStart startScene(const CommandLine& cl, const std::string& dataDir, const AppConfig& config,
                    std::optional<Replay> replay, bool tiltSensor, const WindowPlatform* window) {
    RunStart start;
    start.context = makeContext(cl, dataDir, config, window);
    // Before the first scene, so a recording of it starts with the sensor the run plays with.
    start.context->input.setTiltSensor(tiltSensor);
    if (!cl.headless || !cl.prefsFile.empty())
        start.context->replays.open(replayFolder(start.context->prefs));
    auto scene = std::make_unique<Scene>(*start.context);
    scene->setScreenSize(Vec2(float(cl.screenWidth), float(cl.screenHeight)));
    scene->guiPassesPerFrame = cl.guiPasses;
    // A headless run without a screenshot draws nothing: its models are found, not decoded.
    if (cl.headless && cl.screenshotFile.empty()) {
        scene->assets().decodeModels(false);
        scene->assets().measureTexturesOnly(true);
    }
    // Nor does it play sound: its sounds' lengths are read, not their files.
    if (cl.headless) scene->assets().measureSoundsOnly(true);
    start.driver = std::make_unique<ReplayDriver>(*scene, driverSetup(cl, config));
    if (replay) {
        try {
            start.driver->playToEnd(std::move(*replay));
        } catch (const ReplayError& e) {
            start.error = cl.replayFile + ": " + e.what();
            return start;
        }
    } else {
        const std::string first = cl.scene.empty() ? config.firstScene : cl.scene;
        if (first.empty()) {
            start.error = "this build names no scene to start in; name one with --scene";
            return start;
        }
        if (!scene->loadSceneNow(first, &start.error)) return start;
    }
    start.scene = std::move(scene);
    return start;
}

int runWindow(const CommandLine& cl, const std::string& dataDir, const AppConfig& config,
              std::optional<Replay> replay) {
    std::string why;
    const WindowPlatform* const platform = WindowPlatform::get(why);
    if (platform == nullptr) {
        std::fprintf(stderr, "prospector: cannot open a window: %s\n", why.c_str());
        return 1;
    }
    WindowLaunch launch;
    launch.start = [&] {
        RunStart start = startScene(cl, dataDir, config, std::move(replay), false, platform);
        if (!start.scene) return start;
        Settings& settings = start.context->settings;
        settings = openSettings(cl, config, start.context->prefs);
        if (cl.fullscreen) settings.setFullscreen(true);
        if (cl.mute) settings.setMuted(true);
        return start;
    };
    launch.config = &config;
    launch.size = Vec2(float(cl.screenWidth), float(cl.screenHeight));
    launch.followLocale = cl.language.empty();
    launch.restorePlace = !cl.screenGiven;
    return platform->runWindow(launch);
}

} // namespace

RunStart::RunStart() = default;
RunStart::RunStart(RunStart&&) noexcept = default;
RunStart& RunStart::operator=(RunStart&&) noexcept = default;
RunStart::~RunStart() = default;

int App::run(const std::vector<std::string>& args, const AppConfig& config) {
    System::startProcess();
    CommandLine cl;
    try {
        cl = CommandLine::parse(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "prospector: %s\nTry 'prospector --help' for more information.\n", e.what());
        return 2;
    }
    if (cl.help) return printAndExit(CommandLine::usage(), "the help");
    if (cl.version) return printAndExit("prospector " PROSPECTOR_VERSION "\n", "the version");
    if (cl.autopilot &&
        (config.autopilotScript.empty() || ScriptRegistry::find(config.autopilotScript) == nullptr)) {
        std::fprintf(stderr, "prospector: --autopilot: this build has no autopilot\n");
        return 2;
    }
    // A recording is read whole and checked before anything of it plays.
    std::optional<Replay> replay;
    if (!cl.replayFile.empty()) {
        try {
            replay = Replay::read(cl.replayFile);
        } catch (const ReplayError& e) {
            std::fprintf(stderr, "prospector: cannot play the recording: %s\n", e.what());
            return 1;
        }
        cl.screenWidth = int(replay->start.screen.x);
        cl.screenHeight = int(replay->start.screen.y);
    }
    const std::vector<DataCandidate> places =
        DataLocator::candidates(DataLocator::current(cl.dataDir, config.application));
    const std::optional<std::string> found = DataLocator::find(places);
    if (!found) {
        std::fprintf(stderr, "prospector: %s\n", DataLocator::notFound(places).c_str());
        return 1;
    }
    const std::string& dataDir = *found;
    if (cl.headless) {
        InputScript script;
        if (!cl.inputFile.empty()) {
            try {
                script = InputScript::load(cl.inputFile);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "prospector: %s\n", e.what());
                return 2;
            }
        }
        // A headless run's tilt comes from a sensor when its script has tilt readings; a recording
        // brings the one it was played with.
        RunStart start =
            startScene(cl, dataDir, config, std::move(replay), script.hasTiltReadings(), nullptr);
        if (!start.scene) {
            std::fprintf(stderr, "prospector: %s\n", start.error.c_str());
            return 1;
        }
        // Headless runs keep to the defaults unless they are given settings to play with.
        if (!cl.settingsFile.empty()) {
            start.context->settings = Settings::open(cl.settingsFile);
            start.scene->followSettings(start.context->settings);
        }
        return runHeadless(cl, *start.scene, *start.driver, script);
    }
    return runWindow(cl, dataDir, config, std::move(replay));
}
