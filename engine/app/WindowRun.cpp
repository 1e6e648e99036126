#include "engine/app/WindowRun.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/app/ReplayDriver.h"
#include "engine/app/SystemLanguage.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/prefs/Settings.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

// A frame longer than this (a stall, a debugger pause) is run as this long.
constexpr float kMaxFrameSeconds = 0.1f;
// The latest plays the sound record keeps in a window run (for the page's state dump).
constexpr size_t kSoundsKept = 256;
// The latest log lines kept in memory there (the page's state dump shows them); stderr has them all.
constexpr size_t kLogLinesKept = 1024;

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
                     TextureCache::Decodings ahead, GamepadMap gamepad, bool restore,
                     RenderScale::Mode renderScale)
    : scene_(scene), settings_(settings), followLocale_(followLocale), device_(std::move(device)),
      renderer_(std::make_unique<Renderer>(device_->gl(), scene.assets(), std::move(ahead))),
      renderScale_(renderScale,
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
    const std::optional<std::string> pictures = System::picturesFolder();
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
    const std::optional<WindowPlace> saved = settings_.windowPlace();
    if (!saved) return;
    SDL_Rect bounds{};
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

std::unique_ptr<WindowSession> WindowRun::startSession(RunStart start, const WindowLaunch& launch,
                                                       std::unique_ptr<GlDevice> device,
                                                       TextureCache::Decodings ahead,
                                                       RenderScale::Mode renderScale) {
    auto session = std::make_unique<WindowSession>();
    session->start = std::move(start);
    Scene& scene = *session->start.scene;
    try {
        if (!device) device = openDevice(GlDevice::Mode::Window, launch.config->title, scene.screenSize());
        session->window = std::make_unique<WindowRun>(
            scene, session->start.context->settings, launch.followLocale, std::move(device), std::move(ahead),
            launch.config->gamepad, launch.restorePlace, renderScale);
        session->window->setReplayDriver(session->start.driver.get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prospector: %s\n", e.what());
        return nullptr;
    }
    return session;
}
