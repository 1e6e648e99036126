// A level played and drawn at 1280x720 into an offscreen framebuffer (real GL on llvmpipe, so drawing
// costs CPU as it does in a window under Xvfb): per frame, the frame's step and its drawing. The
// process CPU time counts the rasteriser's threads too. The level runs 300 frames first, so its field,
// beams and effects are under way; each frame waits for GL to finish, so its drawing is done within it.
// The "window" runs draw into a single-sampled framebuffer, as a window on a CPU rasteriser does (no
// multisampling there, and the backdrop copied from its picture); the others multisample, as
// screenshots do.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrameDelta = 1.0f / 60.0f;

void drawnLevel(benchmark::State& state, const std::string& level, bool effects,
                RenderTarget::Samples samples = RenderTarget::Samples::Multi) {
    const InputScript pilot =
        InputScript::load(std::string(PROSPECTOR_SOURCE_DIR) + "/tools/pilots/sweep.jsonl");
    PrefStore prefs = PrefStore::inMemory();
    prefs.setInt("selectedShip", 1);
    Scene scene(PROSPECTOR_SOURCE_DIR, std::move(prefs));
    scene.random().setSeed(7);
    scene.setScreenSize(Vec2(kWidth, kHeight));
    scene.effects().setEnabled(effects);
    std::string error;
    if (!scene.loadSceneNow(level, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<GlDevice> device;
    try {
        device = std::make_unique<GlDevice>(GlDevice::Mode::Offscreen, "bench", kWidth, kHeight);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const GlApi& gl = device->gl();
    RenderTarget target(gl, kWidth, kHeight, samples);
    Renderer renderer(gl, scene.assets());
    int frame = 0;
    const auto step = [&] {
        scene.input().beginFrame();
        pilot.apply(frame++, scene.input());
        scene.runFrame(kFrameDelta);
        renderer.drawFrame(scene, target.drawTarget());
        gl.Finish();
    };
    while (frame < 300)
        step();
    for (auto _ : state)
        step();
    state.counters["particles"] = double(scene.effects().particles().size());
}

} // namespace

BENCHMARK_CAPTURE(drawnLevel, level1, std::string("level1"), true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(drawnLevel, level1_no_effects, std::string("level1"), false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(drawnLevel, level4, std::string("level4"), true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(drawnLevel, level1_window, std::string("level1"), true, RenderTarget::Samples::Single)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(drawnLevel, level4_window, std::string("level4"), true, RenderTarget::Samples::Single)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(600);
