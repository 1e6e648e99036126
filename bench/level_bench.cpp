// Whole levels in-process, as `prospector --headless --autopilot` plays them: the scene made and read
// (start-up in the process), then 3600 frames at dt 1/60 (60 s of play) flown by the game's autopilot
// with ship 1, seeds 1 to 3. "sim_per_wall" is simulated seconds per wall second.
//
// levelAllocations/levelN/seed: heap allocations through operator new per frame in frames 2 to 4500 of
// the same runs (75 s): after the level's first frame, and the second, in which the autopilot takes the
// ship, through the level's end, its results screen's reveal and its bank, with the level going on
// behind it. The sound log keeps every play, with the room a headless run makes for it.
// "banked_frame" is the frame in which the run entered the level's records.
//
// levelGrowth/k: level 4 with every spawner's count multiplied by k and the borders and field edges
// moved out by sqrt(k), so the density stays a played level's. After the first frame (which lays the
// fields), 600 frames flown by the autopilot; "ns_per_object_frame" is the time per live object per frame.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "engine/app/ScriptAttacher.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScriptRegistry.h"
#include "tests/AllocationCounter.h"

namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;

std::unique_ptr<Scene> pilotedScene(uint64_t seed) {
    PrefStore prefs = PrefStore::inMemory();
    prefs.setInt("selectedShip", 1);
    auto scene = std::make_unique<Scene>(PROSPECTOR_SOURCE_DIR, std::move(prefs));
    scene->random().setSeed(seed);
    scene->setScreenSize(Vec2(1280.0f, 720.0f));
    // As a headless run without a screenshot plays it: no effects, models found but not decoded.
    scene->effects().setEnabled(false);
    scene->assets().decodeModels(false);
    scene->beforeFrame = [attacher = ScriptAttacher(*ScriptRegistry::find("Autopilot"), "ship", "Ship")](
                             Scene& s) mutable { attacher.beforeFrame(s); };
    return scene;
}

void runFrames(Scene& scene, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        scene.input().beginFrame();
        scene.runFrame(kFrameDelta);
    }
}

void wholeLevel(benchmark::State& state, const std::string& level) {
    constexpr int kFrames = 3600;
    const auto seed = static_cast<uint64_t>(state.range(0));
    double simulated = 0.0;
    for (auto _ : state) {
        std::unique_ptr<Scene> scene = pilotedScene(seed);
        std::string error;
        if (!scene->loadSceneNow(level, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        runFrames(*scene, kFrames);
        simulated += kFrames * kFrameDelta;
        state.PauseTiming(); // the scene's teardown is not part of a level
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["sim_per_wall"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

void levelAllocations(benchmark::State& state, const std::string& level) {
    constexpr int kWarmUp =
        2; // the level's first frame, and the second, in which the autopilot takes the ship
    constexpr int kFrames = 4500;
    constexpr int kCounted = kFrames - kWarmUp;
    const auto seed = static_cast<uint64_t>(state.range(0));
    const std::string runs = level + ".runs";
    long counted = 0;
    int banked = 0;
    for (auto _ : state) {
        std::unique_ptr<Scene> scene = pilotedScene(seed);
        scene->audio().reserveRecords(kFrames);
        std::string error;
        if (!scene->loadSceneNow(level, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        runFrames(*scene, kWarmUp);
        banked = 0;
        AllocationCounter::allocations = 0;
        AllocationCounter::counting = true;
        for (int frame = kWarmUp; frame < kFrames; ++frame) {
            scene->input().beginFrame();
            scene->runFrame(kFrameDelta);
            if (banked == 0 && scene->records().getInt(runs) > 0) banked = frame;
        }
        AllocationCounter::counting = false;
        counted += AllocationCounter::allocations.load();
    }
    state.counters["allocations_per_frame"] =
        double(counted) / (double(kCounted) * double(state.iterations()));
    state.counters["banked_frame"] = double(banked);
}

// Level 4's scene text with its spawners' counts times k and its edges sqrt(k) times as far out.
std::string grownLevel4(int k) {
    std::ifstream in(std::string(PROSPECTOR_SOURCE_DIR) + "/Assets/Scenes/level4.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    const float spread = std::sqrt(float(k));
    for (nlohmann::json& object : scene["objects"]) {
        const std::string name = object.value("name", "");
        const bool edge = name == "dwn" || name == "ups" || name == "lft" || name == "rgt";
        if (edge || name.rfind("field", 0) == 0)
            for (nlohmann::json& coordinate : object["position"])
                coordinate = coordinate.get<float>() * spread;
        if (edge) {
            nlohmann::json& box = object["collider"]["box"];
            for (const int axis : {0, 2})
                if (box[axis].get<float>() > 100.0f) box[axis] = box[axis].get<float>() * spread;
        }
        if (object.contains("scripts"))
            for (nlohmann::json& script : object["scripts"])
                if (script.contains("numberOfAsteroids"))
                    script["numberOfAsteroids"] = script["numberOfAsteroids"].get<int>() * k;
    }
    return scene.dump();
}

void levelGrowth(benchmark::State& state) {
    constexpr int kFrames = 600;
    const int k = static_cast<int>(state.range(0));
    const std::string text = grownLevel4(k);
    double objectFrames = 0.0;
    double objects = 0.0;
    double nanoseconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Scene> scene = pilotedScene(1);
        std::string error;
        if (!scene->loadSceneText(text, "level4.json", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        runFrames(*scene, 1);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            objectFrames += double(scene->objects().size());
            runFrames(*scene, 1);
        }
        nanoseconds +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        objects = double(scene->objects().size());
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["objects_at_end"] = objects;
    state.counters["ns_per_object_frame"] = nanoseconds / objectFrames;
}

} // namespace

BENCHMARK_CAPTURE(wholeLevel, level1, std::string("level1"))
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(wholeLevel, level2, std::string("level2"))
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(wholeLevel, level3, std::string("level3"))
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(wholeLevel, level4, std::string("level4"))
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(levelAllocations, level1, std::string("level1"))
    ->DenseRange(1, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(levelAllocations, level2, std::string("level2"))
    ->DenseRange(1, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(levelAllocations, level3, std::string("level3"))
    ->DenseRange(1, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(levelAllocations, level4, std::string("level4"))
    ->DenseRange(1, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(levelGrowth)
    ->Arg(16)
    ->Arg(50)
    ->Arg(160)
    ->Arg(500)
    ->Arg(1600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
