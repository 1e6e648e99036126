#include "engine/platform/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <string>
#include <utility>

#include "engine/app/App.h"
#include "engine/app/FramePacer.h"
#include "engine/app/ReplayDriver.h"
#include "engine/app/WindowIdentity.h"
#include "engine/app/WindowRun.h"
#include "engine/audio/MixerAudio.h"
#include "engine/input/DeviceMotion.h"
#include "engine/render/GlDevice.h"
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

// What SDL's video and the GL driver read as they start; a value the player set stays.
void prepareVideo() {
    // The game reads no typed text, so the X input method SDL opens needs no table of compose
    // sequences; reading the locale's (half a megabyte for UTF-8) took about 10 ms of the video's start.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    // Mesa's CPU rasteriser starts a thread per core, and each frame wakes every one of them to shade
    // its share of the screen and waits for them all: past a few threads, waking them costs more CPU
    // than they spare, at the sizes of a window.
    constexpr int kRasterThreads = 4;
    const std::string threads = std::to_string(std::min(kRasterThreads, std::max(1, SDL_GetCPUCount())));
    SDL_setenv("LP_NUM_THREADS", threads.c_str(), 0);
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
    prepareVideo();
    return std::make_unique<Picture>(assets, width, height);
}

int DesktopWindow::runWindow(const WindowLaunch& launch) const {
    const AppConfig& config = *launch.config;
    prepareVideo();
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

// OpenGL 3.3 core; the window opens single-sampled and is replaced by a multisampled one on a GPU.
GlContextKind glContextKind() {
    return GlContextKind{};
}

// A desktop's SDL finds the motion sensors there are (SdlDevices); nothing more to listen to.
DeviceMotion::DeviceMotion() = default;
DeviceMotion::~DeviceMotion() = default;

extern "C" const WindowPlatform* prospectorWindowPlatform() {
    static const DesktopWindow window;
    return &window;
}
