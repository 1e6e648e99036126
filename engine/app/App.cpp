#include "engine/app/App.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <utility>

#include "engine/app/CommandLine.h"
#include "engine/app/DataLocator.h"
#include "engine/app/ReplayDriver.h"
#include "engine/app/ScriptAttacher.h"
#include "engine/app/StateDump.h"
#include "engine/app/SystemLanguage.h"
#include "engine/app/UserFolders.h"
#include "engine/app/WindowIdentity.h"
#include "engine/app/WindowRun.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/JsonText.h"
#include "engine/core/LanguageNames.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Settings.h"
#include "engine/render/GlDevice.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/TextureCache.h"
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
        UserFolders::appDataFolder(config.organisation.c_str(), config.application.c_str(), why);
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
    const std::optional<std::string> config = UserFolders::configHome();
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

int runHeadless(const CommandLine& cl, Scene& scene, ReplayDriver& driver, const InputScript& script) {
    // The context comes first, so a run that cannot draw fails before it plays.
    std::unique_ptr<OffscreenRenderer> offscreen;
    if (!cl.screenshotFile.empty()) {
        try {
            offscreen = std::make_unique<OffscreenRenderer>(scene.assets(), cl.screenWidth, cl.screenHeight);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "prospector: cannot take the screenshot: %s\n", e.what());
            return 1;
        }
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
            offscreen->savePng(cl.screenshotFile, offscreen->render(scene));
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

#ifndef __EMSCRIPTEN__
// An SDL subsystem kept started for a scope. When it cannot start, whoever needs it next says why.
class SdlSubsystem {
public:
    explicit SdlSubsystem(Uint32 flags) : flags_(flags), started_(SDL_InitSubSystem(flags) == 0) {}
    ~SdlSubsystem() {
        if (started_) SDL_QuitSubSystem(flags_);
    }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

private:
    Uint32 flags_;
    bool started_;
};
#endif

// The context and the scene a run starts with, or why there is none, and its textures being decoded.
struct SceneStart {
    std::unique_ptr<EngineContext> context;
    std::unique_ptr<Scene> scene;
    // After the scene, which it hooks into: it goes first.
    std::unique_ptr<ReplayDriver> driver;
    std::string error;
    TextureCache::Decodings textures;
};

// What lives across the run's scene loads: preferences, settings and sound (a window plays it, headless
// runs only record it), with the command line's seed, language and platform.
std::unique_ptr<EngineContext> makeContext(const CommandLine& cl, const std::string& dataDir,
                                           const AppConfig& config) {
    auto context = std::make_unique<EngineContext>(dataDir, openPrefs(cl, config),
                                                   cl.headless ? nullptr : MixerAudio::open());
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
SceneStart startScene(const CommandLine& cl, const std::string& dataDir, const AppConfig& config,
                      std::optional<Replay> replay, bool tiltSensor = false) {
    SceneStart start;
    start.context = makeContext(cl, dataDir, config);
    // Before the first scene, so a recording of it starts with the sensor the run plays with.
    start.context->input.setTiltSensor(tiltSensor);
    if (!cl.headless || !cl.prefsFile.empty())
        start.context->replays.open(replayFolder(start.context->prefs));
    auto scene = std::make_unique<Scene>(*start.context);
    scene->setScreenSize(Vec2(float(cl.screenWidth), float(cl.screenHeight)));
    scene->guiPassesPerFrame = cl.guiPasses;
    // A headless run without a screenshot draws nothing: its models are found, not decoded.
    if (cl.headless && cl.screenshotFile.empty()) scene->assets().decodeModels(false);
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
    // A window's first frame needs the scene's textures and sounds, which decode meanwhile.
    if (!cl.headless) {
        start.textures = TextureCache::decodeAhead(scene->assets());
        scene->audio().decodeAhead(scene->assets().loadedSounds());
    }
    start.scene = std::move(scene);
    return start;
}

int runWindow(const CommandLine& cl, const std::string& dataDir, const AppConfig& config,
              std::optional<Replay> replay) {
#ifdef __EMSCRIPTEN__
    // A page runs on one thread: the scene, then the window at the canvas's size.
    SceneStart start = startScene(cl, dataDir, config, std::move(replay));
    std::unique_ptr<GlDevice> device;
#else
    GlDevice::prepareVideo();
    WindowIdentity::setClass(config.appId);
    // The window and its context take the longest on a driver that compiles its code at start; the
    // sound device opens and the first scene is read on another thread meanwhile. SDL's video starts
    // here first: it sets up the event queue that opening the sound device uses too.
    const SdlSubsystem video(SDL_INIT_VIDEO);
    std::future<SceneStart> starting =
        std::async(std::launch::async, [&] { return startScene(cl, dataDir, config, std::move(replay)); });
    std::unique_ptr<GlDevice> device;
    std::string noWindow;
    try {
        device = WindowRun::openDevice(GlDevice::Mode::Window, config.title,
                                       Vec2(float(cl.screenWidth), float(cl.screenHeight)));
        WindowIdentity::setIcon(device->window(), config.windowIcon);
    } catch (const std::exception& e) {
        noWindow = e.what();
    }
    SceneStart start = starting.get();
    if (start.scene && !device) {
        std::fprintf(stderr, "prospector: %s\n", noWindow.c_str());
        return 1;
    }
#endif
    if (!start.scene) {
        std::fprintf(stderr, "prospector: %s\n", start.error.c_str());
        return 1;
    }
    Settings& settings = start.context->settings;
    settings = openSettings(cl, config, start.context->prefs);
    if (cl.fullscreen) settings.setFullscreen(true);
    if (cl.mute) settings.setMuted(true);
    return WindowRun::run(std::move(start.context), std::move(start.scene), std::move(start.driver), config,
                          cl.language.empty(), !cl.screenGiven, std::move(device), std::move(start.textures));
}

} // namespace

namespace {
#ifndef __EMSCRIPTEN__
// A hang-up (a closed terminal) ends the game as SIGTERM does: SDL's handler turns that into a quit,
// after which the progress is saved. SIGUSR1 and a closed pipe mean nothing to the game.
void hangUp(int) {
    std::raise(SIGTERM);
}

void handleSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGUSR1, &ignore, nullptr);
    struct sigaction hup {};
    hup.sa_handler = hangUp;
    ::sigaction(SIGHUP, &hup, nullptr);
}
#endif
} // namespace

int App::run(const std::vector<std::string>& args, const AppConfig& config) {
#ifndef __EMSCRIPTEN__
    handleSignals();
#endif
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
        SceneStart start = startScene(cl, dataDir, config, std::move(replay), script.hasTiltReadings());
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
