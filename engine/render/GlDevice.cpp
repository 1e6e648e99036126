#include "engine/render/GlDevice.h"

#include "engine/render/RenderTarget.h"

#include <SDL.h>

#include <stdexcept>
#include <string>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// WebGL names itself to the page only as "WebKit WebGL"; the renderer below it (a GPU's, or SwiftShader
// on the CPU) comes from the WEBGL_debug_renderer_info extension where the browser offers it. Written
// into `out` (`size` bytes); false when the browser does not say.
EM_JS(bool, unmaskedWebGlRenderer, (char* out, int size), {
    const info = GLctx && GLctx.getExtension('WEBGL_debug_renderer_info');
    const name = info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : null;
    if (!name) return false;
    stringToUTF8(name, out, size);
    return true;
});

// The same, asked of a WebGL 2 context on a canvas of its own, let go at once: a page's canvas keeps
// the first context made on it, multisampled or not, so the choice is made before.
EM_JS(bool, probeWebGlRenderer, (char* out, int size), {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : null;
    const lose = gl && gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    if (!name) return false;
    stringToUTF8(name, out, size);
    return true;
});
#endif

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

GlDevice::GlDevice(Mode mode, const std::string& title, int width, int height) : mode_(mode) {
    if (mode == Mode::Offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    prepareVideo();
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
#ifdef __EMSCRIPTEN__
    // A page's canvas keeps the first context made on it, so whether it multisamples is chosen before:
    // not where the browser draws on the CPU (every sample is paid for in fill there), and without
    // where the browser has no multisampled context to give. On the CPU the canvas also keeps to CSS
    // pixels, which the browser stretches to the screen's: a pass over a phone's 2.6 million device
    // pixels (the scene's stretch, the HUD) takes 15-20 ms there, most of a frame.
    char probed[256];
    const bool software = probeWebGlRenderer(probed, int(sizeof probed)) && isSoftwareRenderer(probed);
    highDensity_ = !software;
    const bool opened = (mode == Mode::Window && !software && open(mode, title, width, height, true)) ||
                        open(mode, title, width, height, false);
    if (!opened) failToOpen();
    loadFunctions();
#else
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
#endif
    finishOpen(mode);
}

void GlDevice::prepareVideo() {
#ifndef __EMSCRIPTEN__
    // The game reads no typed text, so the X input method SDL opens needs no table of compose
    // sequences; reading the locale's (half a megabyte for UTF-8) took about 10 ms of the video's start.
    // A table the player names stays.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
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
#ifdef __EMSCRIPTEN__
    char unmasked[256];
    if (unmaskedWebGlRenderer(unmasked, int(sizeof unmasked))) return unmasked;
#endif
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
