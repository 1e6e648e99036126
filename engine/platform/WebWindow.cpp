#include "engine/platform/WebWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "engine/app/App.h"
#include "engine/app/ReplayDriver.h"
#include "engine/app/StateDump.h"
#include "engine/app/WindowRun.h"
#include "engine/audio/MixerAudio.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"

namespace {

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

std::unique_ptr<Audio> WebWindow::openAudio() const {
    return MixerAudio::open();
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

extern "C" const WindowPlatform* prospectorWindowPlatform() {
    static const WebWindow window;
    return &window;
}
