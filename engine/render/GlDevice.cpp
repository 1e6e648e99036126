#include "engine/render/GlDevice.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace {

// Offscreen devices come and go (one per test, one per screenshot); the video subsystem and the GL
// driver stay loaded for the process after the first, so the driver is set up once and what it keeps
// stays reachable.
void keepOffscreenDriverLoaded() {
    static const bool loaded = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)loaded;
}

// SDL falls back to drivers that draw nowhere when no display server is reachable; a window there
// would never be seen and never get an event to close it.
bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string name = driver;
    return name != "offscreen" && name != "dummy" && SDL_GetNumVideoDisplays() > 0;
}

std::runtime_error noContext(const std::string& what) {
    return std::runtime_error("no OpenGL 3.3 context: " + what + ": " + SDL_GetError());
}
} // namespace

GlDevice::GlDevice(Mode mode, const std::string& title, int width, int height) {
    if (mode == Mode::Offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw noContext("video could not start");
    videoStarted_ = true;
    if (mode == Mode::Offscreen) keepOffscreenDriverLoaded();
    if (mode == Mode::Window && !hasDisplay()) {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
        release();
        throw std::runtime_error("no display (SDL's video driver is \"" + driver + "\")");
    }
#ifdef __EMSCRIPTEN__
    // A browser offers WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags =
        SDL_WINDOW_OPENGL |
        (mode == Mode::Window ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_HIDDEN);
    // A window asks for 4x multisampling and goes on without it where the driver has none; offscreen
    // targets multisample in their own framebuffer.
    const bool multisample = mode == Mode::Window;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ != nullptr && multisample) {
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (window_ == nullptr && multisample) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
    }
    if (window_ == nullptr) {
        const std::runtime_error e = noContext("no window");
        release();
        throw e;
    }
    if (context_ == nullptr) context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        const std::runtime_error e = noContext("the context could not be created");
        release();
        throw e;
    }
    const std::string missing = gl_.load();
    if (!missing.empty()) {
        release();
        throw std::runtime_error("no OpenGL 3.3 context: missing functions " + missing);
    }
#ifdef __EMSCRIPTEN__
    // The browser paces frames itself, with the display.
    vsync_ = mode == Mode::Window;
#else
    vsync_ = mode == Mode::Window && SDL_GL_SetSwapInterval(1) == 0;
#endif
}

int GlDevice::refreshRate() const {
    SDL_DisplayMode mode;
    return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
}

GlDevice::~GlDevice() {
    release();
}

void GlDevice::release() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context_ = nullptr;
    window_ = nullptr;
    videoStarted_ = false;
}

Vec2 GlDevice::drawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

void GlDevice::makeCurrent() const {
    SDL_GL_MakeCurrent(window_, context_);
}

void GlDevice::present() {
    SDL_GL_SwapWindow(window_);
}

std::string GlDevice::description() const {
    const auto text = [this](GLenum name) {
        const GLubyte* s = gl_.GetString(name);
        return s == nullptr ? std::string("?") : std::string(reinterpret_cast<const char*>(s));
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER);
}
