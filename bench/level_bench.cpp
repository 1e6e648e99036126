// Whole levels in-process, as a headless run plays them: 3000 frames at dt 0.02 (60 s of play) from a
// fixed seed, flown by the scripted pilot in tools/pilots/sweep.jsonl with ship 1. Loading the scene
// is outside the timed part. "sim_per_wall" is simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kFrames = 3000;
constexpr float kFrameDelta = 0.02f;
constexpr uint64_t kSeed = 7;

void wholeLevel(benchmark::State& state, const std::string& level) {
    const InputScript pilot =
        InputScript::load(std::string(PROSPECTOR_SOURCE_DIR) + "/tools/pilots/sweep.jsonl");
    double simulated = 0.0;
    std::unique_ptr<Scene> scene; // the last level played goes out of the timed part
    for (auto _ : state) {
        state.PauseTiming();
        PrefStore prefs = PrefStore::inMemory();
        prefs.setInt("selectedShip", 1);
        scene = std::make_unique<Scene>(PROSPECTOR_SOURCE_DIR, std::move(prefs));
        scene->random().setSeed(kSeed);
        scene->setScreenSize(Vec2(1920.0f, 1080.0f));
        scene->effects().setEnabled(false); // as a headless run without a screenshot plays it
        std::string error;
        if (!scene->loadSceneNow(level, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            scene->input().beginFrame();
            pilot.apply(frame, scene->input());
            scene->runFrame(kFrameDelta);
        }
        simulated += kFrames * kFrameDelta;
    }
    state.counters["sim_per_wall"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(wholeLevel, level1, std::string("level1"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeLevel, level2, std::string("level2"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeLevel, level3, std::string("level3"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeLevel, level4, std::string("level4"))->Unit(benchmark::kMillisecond)->UseRealTime();
