#include "engine/platform/DesktopWindow.h"

#include <SDL.h>

#include <cstdio>
#include <future>
#include <utility>

#include "engine/app/App.h"
#include "engine/app/FramePacer.h"
#include "engine/app/ReplayDriver.h"
#include "engine/app/WindowIdentity.h"
#include "engine/app/WindowRun.h"
#include "engine/audio/MixerAudio.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"

namespace {

// How long the loop sleeps at most while paused before it looks again.
constexpr int kPausedWaitMs = 100;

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

class Picture : public OffscreenPicture {
public:
    Picture(const AssetLibrary& assets, int width, int height) : renderer_(assets, width, height) {}
    void save(Scene& scene, const std::string& file) override {
        renderer_.savePng(file, renderer_.render(scene));
    }

private:
    OffscreenRenderer renderer_;
};

// The context and first scene, with the scene's textures and sounds decoding meanwhile for the first
// frame.
struct Started {
    RunStart run;
    TextureCache::Decodings textures;
};

Started startDecoding(const WindowLaunch& launch) {
    Started started{launch.start(), {}};
    if (started.run.scene) {
        const AssetLibrary& assets = started.run.scene->assets();
        started.textures = TextureCache::decodeAhead(assets);
        started.run.scene->audio().decodeAhead(assets.loadedSounds());
    }
    return started;
}

void loop(WindowRun& window) {
    FramePacer pacer(window.device().refreshRate(), window.device().vsync());
    while (window.runOneFrame()) {
        if (window.paused()) {
            SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
            continue;
        }
        const double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
        const double wait = pacer.waitAfterFrame(now);
        if (wait > 0.0) SDL_Delay(Uint32(wait * 1000.0));
    }
}

} // namespace

std::unique_ptr<Audio> DesktopWindow::openAudio() const {
    return MixerAudio::open();
}

std::unique_ptr<OffscreenPicture> DesktopWindow::openOffscreen(const AssetLibrary& assets, int width,
                                                               int height) const {
    return std::make_unique<Picture>(assets, width, height);
}

int DesktopWindow::runWindow(const WindowLaunch& launch) const {
    const AppConfig& config = *launch.config;
    GlDevice::prepareVideo();
    WindowIdentity::setClass(config.appId);
    // The window and its context take the longest on a driver that compiles its code at start; the
    // sound device opens and the first scene is read on another thread meanwhile. SDL's video starts
    // here first: it sets up the event queue that opening the sound device uses too.
    const SdlSubsystem video(SDL_INIT_VIDEO);
    std::future<Started> starting = std::async(std::launch::async, [&] { return startDecoding(launch); });
    std::unique_ptr<GlDevice> device;
    std::string noWindow;
    try {
        device = WindowRun::openDevice(GlDevice::Mode::Window, config.title, launch.size);
        WindowIdentity::setIcon(device->window(), config.windowIcon);
    } catch (const std::exception& e) {
        noWindow = e.what();
    }
    Started started = starting.get();
    if (!started.run.scene) {
        std::fprintf(stderr, "prospector: %s\n", started.run.error.c_str());
        return 1;
    }
    if (!device) {
        std::fprintf(stderr, "prospector: %s\n", noWindow.c_str());
        return 1;
    }
    const std::unique_ptr<WindowSession> session =
        WindowRun::startSession(std::move(started.run), launch, std::move(device),
                                std::move(started.textures), RenderScale::Mode::Fixed);
    if (!session) return 1;
    loop(*session->window);
    return 0;
}

extern "C" const WindowPlatform* prospectorWindowPlatform() {
    static const DesktopWindow window;
    return &window;
}
