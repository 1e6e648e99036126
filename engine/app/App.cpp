#include "engine/app/App.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

#include "engine/app/CommandLine.h"
#include "engine/app/DataLocator.h"
#include "engine/app/ScriptAttacher.h"
#include "engine/app/StateDump.h"
#include "engine/app/SystemLanguage.h"
#include "engine/app/WindowRun.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/JsonText.h"
#include "engine/core/LanguageNames.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Settings.h"
#include "engine/render/OffscreenRenderer.h"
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

PrefStore openPrefs(const CommandLine& cl) {
    if (!cl.prefsFile.empty()) return PrefStore::open(cl.prefsFile);
    if (cl.headless) return PrefStore::inMemory();
    char* dir = SDL_GetPrefPath("StarProspector", "prospector");
    if (dir == nullptr) {
        Log::warning(std::string("no per-user data folder (") + SDL_GetError() +
                     "); progress is kept in memory only");
        return PrefStore::inMemory();
    }
    const std::string path = std::string(dir) + "prefs.json";
    SDL_free(dir);
    return PrefStore::open(path);
}

// The window's settings live beside the saved progress; an in-memory progress keeps them in memory too.
Settings openSettings(const PrefStore& progress) {
    if (!progress.persistent()) return Settings::inMemory();
    return Settings::open(Settings::pathBeside(progress.path()));
}

int runHeadless(const CommandLine& cl, Scene& scene) {
    InputScript script;
    if (!cl.inputFile.empty()) {
        try {
            script = InputScript::load(cl.inputFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "prospector: %s\n", e.what());
            return 2;
        }
    }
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
    for (int frame = 0; frame < cl.frames && !scene.quitRequested(); ++frame) {
        scene.input().beginFrame();
        script.apply(frame, scene.input());
        scene.runFrame(cl.dt);
    }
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
    return 0;
}

} // namespace

int App::run(const std::vector<std::string>& args, const AppConfig& config) {
    CommandLine cl;
    try {
        cl = CommandLine::parse(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "prospector: %s\n%s", e.what(), CommandLine::usage());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (cl.version) {
        std::puts("prospector " PROSPECTOR_VERSION);
        return 0;
    }
    const ScriptClass* pilot = nullptr;
    if (cl.autopilot) {
        pilot = config.autopilotScript.empty() ? nullptr : ScriptRegistry::find(config.autopilotScript);
        if (pilot == nullptr) {
            std::fprintf(stderr, "prospector: --autopilot: this build has no autopilot\n");
            return 2;
        }
    }
    const std::vector<DataCandidate> places = DataLocator::candidates(DataLocator::current(cl.dataDir));
    const std::optional<std::string> found = DataLocator::find(places);
    if (!found) {
        std::fprintf(stderr, "prospector: %s\n", DataLocator::notFound(places).c_str());
        return 1;
    }
    const std::string& dataDir = *found;
    // Headless runs only record their sounds; a window plays them.
    auto scene = std::make_unique<Scene>(dataDir, openPrefs(cl), cl.headless ? nullptr : MixerAudio::open());
    scene->random().setSeed(cl.seed);
    scene->setScreenSize(Vec2(float(cl.screenWidth), float(cl.screenHeight)));
    scene->guiPassesPerFrame = cl.guiPasses;
    std::string language = cl.language.empty() ? SystemLanguage::current() : cl.language;
    if (!cl.language.empty()) {
        const std::string_view name = LanguageNames::findName(cl.language);
        if (name.empty())
            Log::warning("--language \"" + cl.language +
                         "\" is not a language name the game knows; texts show in English");
        else
            language = name;
    }
    scene->setSystemLanguage(language);
    if (pilot != nullptr)
        scene->beforeFrame = [attacher =
                                  ScriptAttacher(*pilot, config.autopilotShip, config.autopilotCarrier)](
                                 Scene& s) mutable { attacher.beforeFrame(s); };
    if (cl.platform) scene->setPlatform(*cl.platform);
    const std::string first = cl.scene.empty() ? "entrance" : cl.scene;
    std::string error;
    if (!scene->loadSceneNow(first, &error)) {
        std::fprintf(stderr, "prospector: %s\n", error.c_str());
        return 1;
    }
    if (cl.headless) return runHeadless(cl, *scene);
    Settings settings = openSettings(scene->prefs());
    if (cl.fullscreen) settings.setFullscreen(true);
    if (cl.mute) settings.setMuted(true);
    return WindowRun::run(std::move(scene), std::move(settings), cl.language.empty());
}
