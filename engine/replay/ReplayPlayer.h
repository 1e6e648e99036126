#pragma once
// Plays a recording back in a scene. Starting puts the recording's start in place of the scene's own
// state: its progress and records stand in for the player's (so the run banks nothing and counts for no
// record), and the random source, the clock, the screen size, the GUI passes, the language, the
// platform and the input held are as they were; then its scene is built. Each frame then takes the
// recorded frame time and input events. restore() puts back what starting replaced.
#include <functional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/replay/Replay.h"

class Scene;

// What flies a recording made under the autopilot again: called before each frame it plays.
using ReplayPilot = std::function<void(Scene&)>;

class ReplayPlayer {
public:
    // Throws ReplayError, with the scene as it was, when the recording's scene cannot be built or it was
    // flown by an autopilot this build does not have.
    ReplayPlayer(Scene& scene, Replay replay, ReplayPilot pilot);

    bool done() const { return next_ >= replay_.frames.size(); }
    // After the frame's Input::beginFrame: the next recorded frame's screen size and input events go
    // into the scene; returns its frame time.
    float feed();
    void restore();
    const Replay& replay() const { return replay_; }

private:
    struct Saved {
        Random random;
        Clock::State clock;
        Input input;
        Vec2 screen;
        int guiPasses;
        std::string language;
        Platform platform;
    };

    void putStartInPlace();

    Scene& scene_;
    Replay replay_;
    Saved saved_;
    ReplayPilot pilot_;
    size_t next_ = 0;
};
