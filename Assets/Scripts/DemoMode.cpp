#include "DemoMode.h"

#include <algorithm>
#include <string>

#include "Autopilot.h"
#include "MenuGui.h"
#include "ProgressKeys.h"
#include "Ship.h"
#include "Tags.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/replay/Replay.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/RunningScene.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(DemoMode);

namespace {

constexpr const char* kDemoEndScene = "entrance";
constexpr int kDemoCaptionDepth = -10;

// The demo of the run kept across loads, if one plays; the run's id tells it from an earlier run's.
const DemoMode* g_demo = nullptr;
uint64_t g_demoRun = 0;

ReplayValues storeValues(const PrefStore& store) {
    return ReplayValues(store.values().begin(), store.values().end());
}

} // namespace

bool DemoMode::running() {
    const Scene* const scene = RunningScene::get();
    return g_demo != nullptr && scene != nullptr && scene->runId() == g_demoRun;
}

void DemoMode::frameStep() {
    if (playing)
        flyLevel();
    else
        waitOnMenu();
}

void DemoMode::waitOnMenu() {
    const int axis = prefs().getInt(ProgressKeys::kXorY);
    const Input& in = input();
    if ((axis != 1 && axis != 2) || in.anyPress() || in.touchCount() > 0 || !in.heldKeys().empty()) {
        idle = 0.0f;
        return;
    }
    idle += deltaTime();
    if (idle >= kIdleSeconds) start();
}

// A random open level, with copies of the progress and records standing in for the player's.
void DemoMode::start() {
    const int open = std::clamp(prefs().getInt(ProgressKeys::kLevelNumber), 1, 4);
    const int level = random().range(1, open + 1);
    EngineContext& context = scene().context();
    context.useStandIns(storeValues(context.prefs), storeValues(context.records));
    playing = true;
    shown = 0.0f;
    g_demo = this;
    g_demoRun = scene().runId();
    object().keepOnSceneLoad();
    scene().loadScene("level" + std::to_string(level));
}

// The autopilot takes the ship the level spawns, once; any press ends the demo.
void DemoMode::flyLevel() {
    shown += deltaTime();
    if (input().anyPress() || shown >= kDemoSeconds) {
        stop();
        return;
    }
    SceneObject* const ship = scene().find(Tags::kShipName);
    if (ship != nullptr && ship->getScript<Ship>() != nullptr && ship->getScript<Autopilot>() == nullptr)
        scene().addScript<Autopilot>(*ship);
}

void DemoMode::stop() {
    scene().context().dropStandIns();
    scene().loadScene(kDemoEndScene);
    // The main menu brings its own demo.
    destroy(object());
}

void DemoMode::destroyed() {
    if (g_demo == this) g_demo = nullptr;
}

void DemoMode::guiPass() {
    if (!playing) return;
    GuiStyle& style = requireStyle(captionStyle, "captionStyle");
    const int w = gui().screenWidth();
    const int h = gui().screenHeight();
    const int size = fontSizeFor(0.04f, scene().screenSize());
    style.fontSize = size;
    gui().setDepth(kDemoCaptionDepth);
    gui().label(Rect{0, 0.12f * float(h), float(w), 1.6f * float(size)}, loc("Star Prospector"), &style);
    gui().label(Rect{0, 0.12f * float(h) + 1.6f * float(size), float(w), 1.6f * float(size)}, loc("Demo"),
                &style);
    gui().setDepth(0);
}
