#include "engine/app/WindowRun.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/app/FramePacer.h"
#include "engine/app/ReplayDriver.h"
#include "engine/app/SystemLanguage.h"
#include "engine/app/UserFolders.h"
#include "engine/core/Log.h"
#include "engine/prefs/Settings.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/app/StateDump.h"
#endif

namespace {

// A frame longer than this (a stall, a debugger pause) is run as this long.
constexpr float kMaxFrameSeconds = 0.1f;
#ifdef __EMSCRIPTEN__
// A phone's screen has more pixels than its GPU fills at the display's rate.
constexpr RenderScale::Mode kRenderScale = RenderScale::Mode::Adaptive;
#else
constexpr RenderScale::Mode kRenderScale = RenderScale::Mode::Fixed;
#endif
// The latest plays the sound record keeps in a window run (for the page's state dump).
constexpr size_t kSoundsKept = 256;
// The latest log lines kept in memory there (the page's state dump shows them); stderr has them all.
constexpr size_t kLogLinesKept = 1024;
#ifndef __EMSCRIPTEN__
// How long the desktop loop sleeps at most while paused before it looks again.
constexpr int kPausedWaitMs = 100;
#endif

Vec2 windowSize(SDL_Window* window) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return Vec2(float(std::max(w, 1)), float(std::max(h, 1)));
}

bool isFullscreenKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    return sym == SDLK_F11 ||
           ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
}

} // namespace

WindowRun::WindowRun(Scene& scene, Settings& settings, bool followLocale, GlDevice::Mode mode)
    : WindowRun(scene, settings, followLocale, openDevice(mode, "", scene.screenSize()),
                TextureCache::decodeAhead(scene.assets())) {}

WindowRun::WindowRun(Scene& scene, Settings& settings, bool followLocale, std::unique_ptr<GlDevice> device,
                     TextureCache::Decodings ahead, GamepadMap gamepad, bool restore)
    : scene_(scene), settings_(settings), followLocale_(followLocale), device_(std::move(device)),
      renderer_(std::make_unique<Renderer>(device_->gl(), scene.assets(), std::move(ahead))),
      renderScale_(kRenderScale,
                   RenderScale::startingScale(device_->drawableSize(),
                                              GlDevice::isSoftwareRenderer(device_->rendererName()))),
      devices_(std::move(gamepad)) {
    devices_.loadMappings(settings_.folder());
    if (restore) restorePlace();
    device_->show();
    notePlace();
    if (settings_.fullscreen()) setFullscreen(true);
    scene_.audio().keepLatestRecords(kSoundsKept);
    Log::keepLatestLines(kLogLinesKept);
    scene_.followSettings(settings_);
    scene_.setScreenSize(windowSize(window()));
    lastFrame_ = SDL_GetPerformanceCounter();
}

std::unique_ptr<GlDevice> WindowRun::openDevice(GlDevice::Mode mode, const std::string& title, Vec2 size) {
    return std::make_unique<GlDevice>(mode, title, int(size.x), int(size.y));
}

WindowRun::~WindowRun() {
    keepPlace();
    if (driver_ != nullptr) driver_->finish();
    scene_.audio().setPaused(false);
    scene_.prefs().flush();
    scene_.records().flush();
    settings_.flush();
}

bool WindowRun::runOneFrame() {
    if (!open_ || scene_.quitRequested()) return false;
    const bool watching = driver_ != nullptr && driver_->watching();
    scene_.input().beginFrame();
    liveInput_.beginFrame();
    Input& live = watching ? liveInput_ : scene_.input();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handle(event, live);
    devices_.update(live);
    settings_.flush();
    if (!open_) return false;
    // The frame that tells the game it lost the focus runs and is shown (a level shows its pause);
    // then none runs until the program has the player's attention again.
    if (paused() && !scene_.input().focusLost()) return true;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double interval = double(now - lastFrame_) / double(SDL_GetPerformanceFrequency());
    lastFrame_ = now;
    renderScale_.frameTook(interval);
    const float dt = std::max(std::min(float(interval), kMaxFrameSeconds), 1e-4f);
    scene_.runFrame(driver_ != nullptr ? driver_->frameTime(dt) : dt);
    // The player's settings may have changed in the frame (the options).
    if (settings_.fullscreen() != fullscreen_) setFullscreen(settings_.fullscreen());
    draw();
    if (std::exchange(screenshotWanted_, false)) saveScreenshot();
    device_->present();
    if (driver_ != nullptr) {
        if (!driver_->afterFrame(watching && liveInput_.anyPress())) return false;
        // Back from a recording: the scene takes the window's size (and the player's input) again.
        if (watching && !driver_->watching()) scene_.setScreenSize(windowSize(window()));
    }
    return !scene_.quitRequested();
}

void WindowRun::draw() {
    // None while the graphics are lost.
    if (!renderer_) return;
    const DrawTarget target = device_->drawTarget();
    try {
        renderer_->drawFrame(scene_, target, renderScale_.sceneSize(target.size));
    } catch (const std::exception& e) {
        if (lastDrawError_ != e.what()) Log::error(std::string("drawing: ") + e.what());
        lastDrawError_ = e.what();
    }
}

void WindowRun::graphicsLost() {
    Log::warning("the graphics context was lost; the game waits for it");
    renderer_.reset();
    setPauseReason(kGraphicsLost, true);
}

bool WindowRun::graphicsRestored() {
    try {
        renderer_ = std::make_unique<Renderer>(device_->gl(), scene_.assets());
    } catch (const std::exception& e) {
        Log::error(std::string("the graphics came back, but the game cannot draw with them: ") + e.what());
        return false;
    }
    Log::info("the graphics context is back");
    setPauseReason(kGraphicsLost, false);
    return true;
}

void WindowRun::handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_QUIT:
        open_ = false;
        break;
    case SDL_LOCALECHANGED:
        if (followLocale_) {
            scene_.context().deviceLanguage = SystemLanguage::current();
            scene_.followSettings(settings_);
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        // A phone may end a backgrounded app without another word: save what is pending now.
        keepPlace();
        scene_.prefs().flush();
        scene_.records().flush();
        settings_.flush();
        setPauseReason(kBackground, true);
        break;
    case SDL_APP_TERMINATING:
        scene_.prefs().flush();
        scene_.records().flush();
        settings_.flush();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setPauseReason(kBackground, false);
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat != 0) break;
        if (event.key.keysym.sym == SDLK_F12) {
            screenshotWanted_ = true;
        } else if (isFullscreenKey(event.key)) {
            setFullscreen(!fullscreen_);
        } else if (event.key.keysym.sym == SDLK_m) {
            settings_.setMuted(!settings_.muted());
        }
        break;
    default:
        break;
    }
    sdlInput_.handle(event, input, scene_.screenSize());
    devices_.handle(event, input);
}

void WindowRun::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A recording keeps the screen it was played on; the renderer scales it onto the window.
        if (driver_ == nullptr || !driver_->watching()) scene_.setScreenSize(windowSize(window()));
        notePlace();
        break;
    case SDL_WINDOWEVENT_MOVED:
        notePlace();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        setPauseReason(kUnfocused, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        setPauseReason(kUnfocused, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        setPauseReason(kMinimised, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        setPauseReason(kMinimised, false);
        break;
    // A browser's page that hides (another tab, the phone's home screen) hides the window.
    case SDL_WINDOWEVENT_HIDDEN:
        setPauseReason(kHidden, true);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        setPauseReason(kHidden, false);
        break;
    default:
        break;
    }
}

void WindowRun::setPauseReason(unsigned reason, bool on) {
    const bool wasPaused = paused();
    pauseReasons_ = on ? (pauseReasons_ | reason) : (pauseReasons_ & ~reason);
    if (wasPaused == paused()) return;
    if (paused()) scene_.input().setFocusLost();
    scene_.audio().setPaused(paused());
    // The next frame is timed from the moment of resuming, so no paused time is played.
    if (!paused()) lastFrame_ = SDL_GetPerformanceCounter();
}

void WindowRun::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("window: cannot ") + (on ? "go to" : "leave") + " full screen (" +
                     SDL_GetError() + ")");
        // The setting says what the window is, so a choice that cannot be had is not tried again.
        settings_.setFullscreen(fullscreen_);
        return;
    }
    fullscreen_ = on;
    settings_.setFullscreen(on);
    scene_.setScreenSize(windowSize(window()));
}

// In the player's Pictures folder, in a folder named as the window is, one file per second.
void WindowRun::saveScreenshot() {
    const std::optional<std::string> pictures = UserFolders::picturesHome();
    if (!pictures) {
        scene_.postNotice("No folder for pictures: the screenshot is not saved");
        return;
    }
    const char* const title = SDL_GetWindowTitle(window());
    const std::filesystem::path folder =
        std::filesystem::path(*pictures) / (title != nullptr && title[0] != '\0' ? title : "Screenshots");
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", std::localtime(&now));
    const std::filesystem::path file = folder / (folder.filename().string() + " " + stamp + ".png");
    try {
        std::filesystem::create_directories(folder);
        const Vec2 size = device_->drawableSize();
        PngFile::write(file.string(), int(size.x), int(size.y), device_->readFrame());
    } catch (const std::exception& e) {
        Log::warning(std::string("screenshot: ") + e.what());
        scene_.postNotice("The screenshot could not be saved: {0}", e.what());
        return;
    }
    Log::info("screenshot: " + file.string());
    scene_.postNotice("Screenshot saved: {0}", file.string());
}

void WindowRun::restorePlace() {
#ifndef __EMSCRIPTEN__ // a page's canvas is where the page puts it
    const std::optional<WindowPlace> saved = settings_.windowPlace();
    if (!saved) return;
    SDL_Rect bounds;
    const bool there = saved->display < SDL_GetNumVideoDisplays() &&
                       SDL_GetDisplayUsableBounds(saved->display, &bounds) == 0;
    const SDL_Rect wanted{bounds.x + saved->x, bounds.y + saved->y, saved->width, saved->height};
    SDL_Rect overlap;
    if (there && SDL_IntersectRect(&wanted, &bounds, &overlap) == SDL_TRUE) {
        SDL_SetWindowSize(window(), saved->width, saved->height);
        SDL_SetWindowPosition(window(), wanted.x, wanted.y);
        return;
    }
    // The display is gone (or the window would lie off it): the same size, as far as the primary display
    // holds it, in the middle of that.
    SDL_Rect primary{0, 0, saved->width, saved->height};
    SDL_GetDisplayUsableBounds(0, &primary);
    SDL_SetWindowSize(window(), std::min(saved->width, primary.w), std::min(saved->height, primary.h));
    SDL_SetWindowPosition(window(), int(SDL_WINDOWPOS_CENTERED_DISPLAY(0)),
                          int(SDL_WINDOWPOS_CENTERED_DISPLAY(0)));
#endif
}

void WindowRun::notePlace() {
    if (fullscreen_ || (SDL_GetWindowFlags(window()) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0)
        return;
    const int display = SDL_GetWindowDisplayIndex(window());
    SDL_Rect bounds;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0) return;
    WindowPlace place{display, 0, 0, 0, 0};
    SDL_GetWindowPosition(window(), &place.x, &place.y);
    SDL_GetWindowSize(window(), &place.width, &place.height);
    // SDL gives the inside's corner, and a window manager puts the frame's where it is asked to: kept
    // as the frame's corner, the window opens where it stood instead of a title bar lower each time.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window(), &top, &left, nullptr, nullptr) != 0) top = left = 0;
    place.x -= bounds.x + left;
    place.y -= bounds.y + top;
    place_ = place;
}

// Kept when the run ends or goes to the background, not at every step of a drag.
void WindowRun::keepPlace() {
    notePlace();
    if (place_) settings_.setWindowPlace(*place_);
}

namespace {

// A run's context, scene and window, owned together: a browser's loop outlives the call that starts
// it. The window goes first, saving through the scene and the settings, and the context last.
struct RunSession {
    std::unique_ptr<EngineContext> context;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<ReplayDriver> driver;
    std::unique_ptr<WindowRun> window;
};

#ifdef __EMSCRIPTEN__
// The scene of the page's one run, for the page's state query.
Scene* g_pageScene = nullptr;

// The page's canvas fills the screen through its style; the window starts at that size in CSS pixels
// and SDL follows the canvas as the page resizes or turns (the drawable scaled by devicePixelRatio).
void sizeToCanvas(Scene& scene) {
    double w = 0.0;
    double h = 0.0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w >= 1.0 &&
        h >= 1.0)
        scene.setScreenSize(Vec2(float(w), float(h)));
}

// The browser calls this once per display frame. A page cannot be closed from inside, so when the game
// quits the loop stops, progress is saved and the page says the game is over.
EM_BOOL onGraphicsLost(int, const void*, void* run) {
    static_cast<RunSession*>(run)->window->graphicsLost();
    return EM_TRUE;
}

// The page hides its message when the game draws again, or keeps it with a reload button.
EM_BOOL onGraphicsRestored(int, const void*, void* run) {
    const bool drawing = static_cast<RunSession*>(run)->window->graphicsRestored();
    EM_ASM(
        {
            if (Module.onGraphicsRestored) Module.onGraphicsRestored(!!$0);
        },
        drawing);
    return EM_TRUE;
}

void watchGraphics(RunSession* session) {
    emscripten_set_webglcontextlost_callback("#canvas", session, EM_FALSE,
                                             session ? onGraphicsLost : nullptr);
    emscripten_set_webglcontextrestored_callback("#canvas", session, EM_FALSE,
                                                 session ? onGraphicsRestored : nullptr);
}

void browserFrame(void* run) {
    RunSession* const session = static_cast<RunSession*>(run);
    if (session->window->runOneFrame()) return;
    emscripten_cancel_main_loop();
    watchGraphics(nullptr);
    g_pageScene = nullptr;
    delete session;
    EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
    });
}
#endif

} // namespace

#ifdef __EMSCRIPTEN__
// The state dump of the running game as JSON (the same as --dump), for the page's scripts and for
// tests driving a browser: Module.stateDump(). Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* prospector_state_dump() {
    static std::string text;
    text = g_pageScene == nullptr
               ? std::string("null")
               : StateDump::make(*g_pageScene).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}
#endif

int WindowRun::run(std::unique_ptr<EngineContext> context, std::unique_ptr<Scene> scene,
                   std::unique_ptr<ReplayDriver> driver, const AppConfig& config, bool followLocale,
                   bool restorePlace, std::unique_ptr<GlDevice> device, TextureCache::Decodings ahead) {
    auto session = std::make_unique<RunSession>(
        RunSession{std::move(context), std::move(scene), std::move(driver), nullptr});
#ifdef __EMSCRIPTEN__
    sizeToCanvas(*session->scene);
#endif
    try {
        if (!device) device = openDevice(GlDevice::Mode::Window, config.title, session->scene->screenSize());
        session->window =
            std::make_unique<WindowRun>(*session->scene, session->context->settings, followLocale,
                                        std::move(device), std::move(ahead), config.gamepad, restorePlace);
        session->window->setReplayDriver(session->driver.get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prospector: %s\n", e.what());
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: this returns at once and the page calls browserFrame() once per display
    // frame, the session it owns from here on. (Unwinding out of here instead would run the destructors
    // of everything on the way under wasm exceptions.)
    g_pageScene = session->scene.get();
    watchGraphics(session.get());
    emscripten_set_main_loop_arg(browserFrame, session.release(), 0, EM_FALSE);
#else
    WindowRun& window = *session->window;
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
#endif
    return 0;
}
