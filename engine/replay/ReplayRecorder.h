#pragma once
// Records the runs of chosen scenes as they are played. A run starts when one of those scenes is about
// to be built (Scene::beforeBuild) and ends when the next scene is (its last frame, the one that asked
// for the load, is left out: the recording ends as the run's scene last stood), when it reaches
// kMaxFrames, or at finish(). Runs played with stand-in stores (a recording played back, a demo) are
// not the player's and are not recorded.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/replay/Replay.h"

class Scene;

class ReplayRecorder {
public:
    // A quarter of an hour at 60 frames a second; a run left standing longer ends there.
    static constexpr size_t kMaxFrames = 60 * 60 * 15;
    // Gets every finished run, with whether the game called it the best of its scene.
    using Sink = std::function<void(Replay&& run, bool best)>;

    ReplayRecorder(std::vector<std::string> scenes, bool autopilot, Sink sink);

    // From Scene::beforeBuild.
    void sceneBuilding(Scene& scene, const std::string& name);
    // Right before Scene::runFrame(dt), once the frame's input is in: takes its time and events.
    void frame(Scene& scene, float dt);
    // Ends the run being recorded, if any.
    void finish(Scene& scene);
    bool recording() const { return run_.has_value(); }

private:
    void start(Scene& scene, const std::string& name);

    std::vector<std::string> scenes_;
    bool autopilot_;
    Sink sink_;
    std::optional<Replay> run_;
    std::vector<InputEvent> journal_;
    Vec2 screen_{0.0f};
};
