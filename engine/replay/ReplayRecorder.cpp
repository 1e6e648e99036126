#include "engine/replay/ReplayRecorder.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Scene.h"

ReplayRecorder::ReplayRecorder(std::vector<std::string> scenes, bool autopilot, Sink sink)
    : scenes_(std::move(scenes)), autopilot_(autopilot), sink_(std::move(sink)) {}

void ReplayRecorder::sceneBuilding(Scene& scene, const std::string& name) {
    if (run_) {
        // The frame that asked for this load is not played back: the recording ends before it.
        if (!run_->frames.empty()) run_->frames.pop_back();
        finish(scene);
    }
    if (!scene.context().hasStandIns() && std::find(scenes_.begin(), scenes_.end(), name) != scenes_.end())
        start(scene, name);
}

void ReplayRecorder::start(Scene& scene, const std::string& name) {
    Replay run;
    ReplayStart& s = run.start;
    s.version = PROSPECTOR_VERSION;
    s.scene = name;
    s.random = scene.random().state();
    s.clock = scene.clock().state();
    s.screen = scene.screenSize();
    s.guiPasses = scene.guiPassesPerFrame;
    s.language = scene.systemLanguage();
    s.platform = scene.platform();
    s.autopilot = autopilot_;
    s.progress = ReplayValues(scene.prefs().values().begin(), scene.prefs().values().end());
    s.records = ReplayValues(scene.records().values().begin(), scene.records().values().end());
    const Input& input = scene.input();
    s.heldKeys = input.heldKeys();
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.getTouch(i);
        s.touches.push_back(ReplayTouch{t.fingerId, t.phase, t.position});
    }
    s.acceleration = input.acceleration();
    s.tiltSensor = input.hasTiltSensor();
    // Room for a level and its results from the start, so that the list of frames does not grow in
    // the middle of the level (it still grows for a longer run).
    constexpr size_t kFramesAhead = 60 * 60 * 2;
    run.frames.reserve(kFramesAhead);
    run_ = std::move(run);
    screen_ = scene.screenSize();
    journal_.clear();
    scene.input().setJournal(&journal_);
    scene.context().replays.runStarted();
}

void ReplayRecorder::frame(Scene& scene, float dt) {
    if (!run_) return;
    ReplayFrame f{dt, std::nullopt, std::exchange(journal_, {})};
    if (scene.screenSize() != screen_) f.screen = screen_ = scene.screenSize();
    run_->frames.push_back(std::move(f));
    if (run_->frames.size() >= kMaxFrames) finish(scene);
}

void ReplayRecorder::finish(Scene& scene) {
    if (!run_) return;
    scene.input().setJournal(nullptr);
    Replay run = std::move(*run_);
    run_.reset();
    sink_(std::move(run), scene.context().replays.runIsBest());
}
