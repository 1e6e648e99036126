#include "engine/platform/WebWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/app/App.h"
#include "engine/app/ReplayDriver.h"
#include "engine/app/StateDump.h"
#include "engine/app/WindowRun.h"
#include "engine/audio/MixerAudio.h"
#include "engine/input/DeviceMotion.h"
#include "engine/render/GlDevice.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"

namespace {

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

// The window's events, delivered between frames on the browser's one thread. The event's
// supportedFields is never filled in by this toolchain's library (it holds whatever the memory held), so
// the values tell: a missing acceleration including gravity arrives as NaN, missing axes as zeros, and a
// real device always feels gravity.
EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* event, void* user) {
    const double axes[3] = {event->accelerationIncludingGravityX, event->accelerationIncludingGravityY,
                            event->accelerationIncludingGravityZ};
    for (const double a : axes)
        if (!std::isfinite(a)) return EM_FALSE;
    if (axes[0] == 0.0 && axes[1] == 0.0 && axes[2] == 0.0) return EM_FALSE;
    float* const latest = static_cast<float*>(user);
    for (int i = 0; i < 3; ++i)
        latest[i] = float(axes[i]);
    latest[3] = 1.0f;
    return EM_FALSE;
}

// The page's latest reading from before the game started (dist/web/pre.js keeps it), so that the first
// frame knows whether the device has a tilt sensor. False when none came.
EM_JS(bool, pageMotionReading, (float* out), {
    const r = Module.motionReading;
    if (!r) return false;
    for (let i = 0; i < 3; ++i)
        HEAPF32[(out >> 2) + i] = r[i];
    return true;
});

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

EM_BOOL onGraphicsLost(int, const void*, void* run) {
    static_cast<WindowSession*>(run)->window->graphicsLost();
    return EM_TRUE;
}

// The page hides its message when the game draws again, or keeps it with a reload button.
EM_BOOL onGraphicsRestored(int, const void*, void* run) {
    const bool drawing = static_cast<WindowSession*>(run)->window->graphicsRestored();
    EM_ASM(
        {
            if (Module.onGraphicsRestored) Module.onGraphicsRestored(!!$0);
        },
        drawing);
    return EM_TRUE;
}

void watchGraphics(WindowSession* session) {
    emscripten_set_webglcontextlost_callback("#canvas", session, EM_FALSE,
                                             session ? onGraphicsLost : nullptr);
    emscripten_set_webglcontextrestored_callback("#canvas", session, EM_FALSE,
                                                 session ? onGraphicsRestored : nullptr);
}

// The browser calls this once per display frame. A page cannot be closed from inside, so when the game
// quits the loop stops, progress is saved and the page says the game is over.
void browserFrame(void* run) {
    WindowSession* const session = static_cast<WindowSession*>(run);
    if (session->window->runOneFrame()) return;
    emscripten_cancel_main_loop();
    watchGraphics(nullptr);
    g_pageScene = nullptr;
    delete session;
    EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
    });
}

} // namespace

// The state dump of the running game as JSON (the same as --dump), for the page's scripts and for
// tests driving a browser: Module.stateDump(). Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* prospector_state_dump() {
    static std::string text;
    text = g_pageScene == nullptr
               ? std::string("null")
               : StateDump::make(*g_pageScene).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

// A page's SDL_mixer carries the decoders of the package's sounds and decodes each clip whole.
std::unique_ptr<Audio> WebWindow::openAudio() const {
    return MixerAudio::open(nullptr);
}

std::unique_ptr<OffscreenPicture> WebWindow::openOffscreen(const AssetLibrary&, int, int) const {
    throw std::runtime_error("a page draws no pictures offscreen");
}

// A page runs on one thread: the scene, then the window at the canvas's size (where the page puts it,
// not where a window stood), its textures and sounds decoded at their first use. A phone's screen has
// more pixels than its GPU fills at the display's rate, so the scene's resolution adapts.
int WebWindow::runWindow(const WindowLaunch& launch) const {
    RunStart start = launch.start();
    if (!start.scene) {
        std::fprintf(stderr, "prospector: %s\n", start.error.c_str());
        return 1;
    }
    sizeToCanvas(*start.scene);
    WindowLaunch onCanvas = launch;
    onCanvas.restorePlace = false;
    std::unique_ptr<WindowSession> session =
        WindowRun::startSession(std::move(start), onCanvas, nullptr, {}, RenderScale::Mode::Adaptive);
    if (!session) return 1;
    // The browser owns the loop: this returns at once and the page calls browserFrame() once per display
    // frame, the session it owns from here on. (Unwinding out of here instead would run the destructors
    // of everything on the way under wasm exceptions.)
    g_pageScene = session->start.scene.get();
    watchGraphics(session.get());
    emscripten_set_main_loop_arg(browserFrame, session.release(), 0, EM_FALSE);
    return 0;
}

namespace {

std::string probedRenderer() {
    char name[256];
    return probeWebGlRenderer(name, int(sizeof name)) ? std::string(name) : std::string();
}

std::string unmaskedRenderer() {
    char name[256];
    return unmaskedWebGlRenderer(name, int(sizeof name)) ? std::string(name) : std::string();
}

} // namespace

// A browser offers WebGL 2, which is OpenGL ES 3.0; it paces frames itself, with the display.
GlContextKind glContextKind() {
    GlContextKind kind;
    kind.minor = 0;
    kind.es = true;
    kind.probeRenderer = probedRenderer;
    kind.unmaskedRenderer = unmaskedRenderer;
    kind.hostPacesFrames = true;
    return kind;
}

DeviceMotion::DeviceMotion() {
    if (pageMotionReading(reading_)) reading_[3] = 1.0f;
    emscripten_set_devicemotion_callback(reading_, EM_FALSE, onMotion);
}

DeviceMotion::~DeviceMotion() {
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
}

extern "C" const WindowPlatform* prospectorWindowPlatform() {
    static const WebWindow window;
    return &window;
}
