#pragma once
// A windowed run, one frame at a time. runOneFrame() takes the pending SDL events, then runs and draws
// one frame with the measured frame time unless the game is paused; it never waits. The loop that calls
// it belongs to the platform (engine/platform/): a desktop's loop, a browser's main-loop callback.
//
// Beside the game's own input, the window keeps the player's habits:
// - F11 and Alt+Enter switch between a window and desktop full screen; the choice is kept in Settings.
// - M mutes and unmutes all sound (kept in Settings); the effect and music volumes come from Settings.
// - The window opens where it stood the last time, on the same display and at the same size (centred on
//   the primary display when that one is gone), unless the run was given a size; F12 saves a picture of
//   the frame to the player's Pictures folder and says where.
// - Losing the focus, minimising, hiding (a browser's page) and the app entering the background pause the
//   program: one more frame runs, whose input says the focus was lost (a level pauses itself and shows
//   it), then no frame runs, the sound pauses, and the paused time never reaches the frame clock.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/app/RenderScale.h"
#include "engine/app/WindowPlatform.h"
#include "engine/input/SdlDevices.h"
#include "engine/input/SdlInput.h"
#include "engine/prefs/Settings.h"
#include "engine/render/GlDevice.h"
#include "engine/render/TextureCache.h"

class Renderer;
class ReplayDriver;
class Scene;
class WindowRun;
struct EngineContext;

// A run's context, scene and window, owned together: a browser's loop outlives the call that starts it.
// The window goes first, saving through the scene and the settings, and the context last.
struct WindowSession {
    RunStart start;
    std::unique_ptr<WindowRun> window;
};

class WindowRun {
public:
    // Opens the window (hidden with Mode::Offscreen). Throws std::runtime_error without a GL window.
    // With `followLocale` a change of the device's language reaches the scene at once.
    WindowRun(Scene& scene, Settings& settings, bool followLocale,
              GlDevice::Mode mode = GlDevice::Mode::Window);
    // The same on a device opened beforehand (openDevice), which is shown now, with the scene's textures
    // decoded ahead (TextureCache::decodeAhead) where `ahead` has them, and gamepads as `gamepad` says.
    // With `restorePlace` the window goes where the settings say it stood before it shows.
    WindowRun(Scene& scene, Settings& settings, bool followLocale, std::unique_ptr<GlDevice> device,
              TextureCache::Decodings ahead, GamepadMap gamepad = {}, bool restorePlace = true,
              RenderScale::Mode renderScale = RenderScale::Mode::Fixed);
    // The game's window at `size` in screen pixels, still hidden. Throws std::runtime_error without one.
    static std::unique_ptr<GlDevice> openDevice(GlDevice::Mode mode, const std::string& title, Vec2 size);
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // False once the window was closed or the game quit; the run is then over.
    bool runOneFrame();
    bool paused() const { return pauseReasons_ != 0; }
    // The GL context was lost (a browser resets WebGL when its GPU process restarts or it needs the
    // memory): the game pauses and what the renderer held goes. Restored, the renderer is made anew
    // and the game goes on; false (still paused, the reason logged) when it cannot be made.
    void graphicsLost();
    bool graphicsRestored();
    // The run's recordings (ReplayDriver): the window feeds it every frame, and while it plays a
    // recording back the player's own input only ends the watch. Null: nothing recorded or played.
    void setReplayDriver(ReplayDriver* driver) { driver_ = driver; }
    SDL_Window* window() const { return device_->window(); }
    const GlDevice& device() const { return *device_; }

    // The session of a run that starts: `start`'s context (with its settings) and scene in a window on
    // `device` (opened beforehand, shown now; null: opened here at the scene's screen size with the
    // config's title), the scene's textures decoded ahead where `ahead` has them. Null, with the reason
    // on stderr, without a GL window.
    static std::unique_ptr<WindowSession> startSession(RunStart start, const WindowLaunch& launch,
                                                       std::unique_ptr<GlDevice> device,
                                                       TextureCache::Decodings ahead,
                                                       RenderScale::Mode renderScale);

private:
    enum PauseReason : unsigned {
        kUnfocused = 1u,
        kMinimised = 2u,
        kBackground = 4u,
        kHidden = 8u,
        kGraphicsLost = 16u
    };

    void handle(const SDL_Event& event, Input& input);
    void handleWindowEvent(const SDL_WindowEvent& event);
    // Sets or clears one reason; the sound and the frame timer follow the paused state.
    void setPauseReason(unsigned reason, bool on);
    void setFullscreen(bool on);
    // Puts the window where the settings say it stood: on its display if that is still there and the
    // window would still lie on it, else centred on the primary display.
    void restorePlace();
    // Notes where the window stands now (not in full screen), and keeps it in the settings.
    void notePlace();
    void keepPlace();
    // F12: the frame just drawn as a PNG file in the player's Pictures folder, with a notice of where.
    void saveScreenshot();
    // Draws the frame; a renderer's error is logged once per distinct message and the game goes on.
    void draw();

    Scene& scene_;
    Settings& settings_;
    bool followLocale_;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<Renderer> renderer_;
    RenderScale renderScale_;
    SdlInput sdlInput_;
    SdlDevices devices_;
    ReplayDriver* driver_ = nullptr;
    // The player's input while a recording plays in the scene's place.
    Input liveInput_;
    unsigned pauseReasons_ = 0;
    bool fullscreen_ = false;
    bool screenshotWanted_ = false;
    std::optional<WindowPlace> place_;
    bool open_ = true;
    Uint64 lastFrame_ = 0;
    std::string lastDrawError_;
};
