#include "engine/render/GlDevice.h"

#include "engine/render/RenderTarget.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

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

GlDevice::GlDevice(Mode mode, const std::string& title, int width, int height)
    : mode_(mode), kind_(glContextKind()) {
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
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind_.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind_.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        kind_.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (kind_.probeRenderer != nullptr) {
        // A surface that keeps its first context: whether it multisamples is chosen before, not where
        // the renderer draws on the CPU (every sample is paid for in fill there), and without where
        // there is no multisampled context to give. On the CPU a page's canvas also keeps to CSS
        // pixels, which the browser stretches to the screen's: a pass over a phone's 2.6 million device
        // pixels (the scene's stretch, the HUD) takes 15-20 ms there, most of a frame.
        const bool software = isSoftwareRenderer(kind_.probeRenderer());
        highDensity_ = !software;
        const bool opened = (mode == Mode::Window && !software && open(mode, title, width, height, true)) ||
                            open(mode, title, width, height, false);
        if (!opened) failToOpen();
        loadFunctions();
        finishOpen(mode);
        return;
    }
    // A window starts single-sampled, which is the one kept where the driver shades on the CPU: there
    // every sample is paid for in fill, for edges few would miss, and a multisampled context costs a
    // second set of the driver's compiled code. On a GPU it is replaced by a 4x multisampled window
    // when the driver offers one. Offscreen targets multisample in their own framebuffer.
    if (!open(mode, title, width, height, false)) failToOpen();
    loadFunctions();
    if (wantsMultisampling(mode, rendererName())) {
        closeWindow();
        if (!open(mode, title, width, height, true) && !open(mode, title, width, height, false)) failToOpen();
        loadFunctions();
    }
    finishOpen(mode);
}

bool GlDevice::wantsMultisampling(Mode mode, std::string_view renderer) {
    return mode == Mode::Window && !isSoftwareRenderer(renderer);
}

void GlDevice::failToOpen() {
    const std::runtime_error e =
        noContext(window_ == nullptr ? "no window" : "the context could not be created");
    release();
    throw e;
}

void GlDevice::loadFunctions() {
    const std::string missing = gl_.load();
    if (!missing.empty()) {
        release();
        throw std::runtime_error("no OpenGL 3.3 context: missing functions " + missing);
    }
}

bool GlDevice::open(Mode mode, const std::string& title, int width, int height, bool multisample) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    // Hidden until show(), so a window that is replaced never flashes.
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN |
        (mode == Mode::Window ? SDL_WINDOW_RESIZABLE | (highDensity_ ? SDL_WINDOW_ALLOW_HIGHDPI : 0) : 0);
    window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ == nullptr) return false;
    context_ = SDL_GL_CreateContext(window_);
    multisampled_ = multisample && context_ != nullptr;
    if (context_ != nullptr) return true;
    if (multisample) closeWindow();
    return false;
}

void GlDevice::finishOpen(Mode mode) {
    vsync_ = mode == Mode::Window && (kind_.hostPacesFrames || SDL_GL_SetSwapInterval(1) == 0);
}

int GlDevice::refreshRate() const {
    SDL_DisplayMode mode;
    return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
}

GlDevice::~GlDevice() {
    release();
}

void GlDevice::closeWindow() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void GlDevice::release() {
    closeWindow();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

bool GlDevice::isSoftwareRenderer(std::string_view renderer) {
    for (const std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

std::string GlDevice::rendererName() const {
    if (kind_.unmaskedRenderer != nullptr)
        if (std::string unmasked = kind_.unmaskedRenderer(); !unmasked.empty()) return unmasked;
    const GLubyte* s = gl_.GetString(GL_RENDERER);
    return s == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(s));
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

void GlDevice::show() const {
    if (mode_ == Mode::Window) SDL_ShowWindow(window_);
}

void GlDevice::present() {
    SDL_GL_SwapWindow(window_);
}

std::vector<uint8_t> GlDevice::readFrame() const {
    const Vec2 size = drawableSize();
    const int width = int(size.x);
    const int height = int(size.y);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<uint8_t> topDown = RenderTarget::readBound(gl_, width, height);
    // The window's own alpha is no part of the picture.
    for (size_t i = 3; i < topDown.size(); i += 4)
        topDown[i] = 255;
    return topDown;
}

std::string GlDevice::description() const {
    const auto text = [this](GLenum name) {
        const GLubyte* s = gl_.GetString(name);
        return s == nullptr ? std::string("?") : std::string(reinterpret_cast<const char*>(s));
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER);
}
