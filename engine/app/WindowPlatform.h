#pragma once
// What a run needs of its platform beyond the system (engine/core/System.h): a window and its loop, a GL
// context, the sound device, and pictures drawn offscreen. Each platform implements it in one file pair
// in engine/platform/. A desktop build keeps its implementation in a module of its own, which the
// executable loads only when a run opens a window or draws a picture: a headless run loads no window
// system, GL or sound library. A browser build links its own in.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

class AssetLibrary;
class Audio;
class ReplayDriver;
class Scene;
struct AppConfig;
struct EngineContext;

// A run's context and first scene, or why there is none.
struct RunStart {
    std::unique_ptr<EngineContext> context;
    std::unique_ptr<Scene> scene;
    // After the scene, which it hooks into: it goes first.
    std::unique_ptr<ReplayDriver> driver;
    std::string error;

    RunStart();
    RunStart(RunStart&&) noexcept;
    RunStart& operator=(RunStart&&) noexcept;
    ~RunStart();
};

// What a window run starts from.
struct WindowLaunch {
    // Makes the context (with the player's settings) and the first scene; it may run on another thread
    // while the window opens.
    std::function<RunStart()> start;
    const AppConfig* config = nullptr;
    // The window's size in screen pixels, unless the platform decides it (a page's canvas).
    Vec2 size;
    // A change of the device's language reaches the scene at once.
    bool followLocale = true;
    // The window goes where it stood the last time.
    bool restorePlace = true;
};

// Pictures of a scene drawn without a window (--screenshot).
class OffscreenPicture {
public:
    virtual ~OffscreenPicture() = default;
    // Draws the scene's current frame and saves it as a PNG file; throws std::runtime_error.
    virtual void save(Scene& scene, const std::string& file) = 0;
};

class WindowPlatform {
public:
    virtual ~WindowPlatform() = default;
    // The sound device, or where none opens the recording Audio (with a warning saying why).
    virtual std::unique_ptr<Audio> openAudio() const = 0;
    // Runs the game in a window; the exit status (0, or 1 with the reason on stderr). On a platform
    // whose page owns the loop it returns once the run has started.
    virtual int runWindow(const WindowLaunch& launch) const = 0;
    // A GL context drawing pictures of `width` x `height` pixels; throws std::runtime_error without one.
    virtual std::unique_ptr<OffscreenPicture> openOffscreen(const AssetLibrary& assets, int width,
                                                            int height) const = 0;

    // The build's, loaded at the first call; null, with why, when it cannot be had.
    static const WindowPlatform* get(std::string& why);
};

// Each platform's window file defines this; the module of a desktop build exports it.
extern "C" const WindowPlatform* prospectorWindowPlatform();
