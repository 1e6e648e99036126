#pragma once
// What a run does with recordings around its frames: it records the runs of the scenes the game names
// (onto the context's shelf in a window, and the first of them into --record's file), plays a
// recording back in place of the player's input (--replay, or a best the game asked to watch), and
// attaches the autopilot to the live run under --autopilot.
//
// A driver loop calls, for every frame: Input::beginFrame and the live input (not into the scene while
// watching()), then frameTime(), Scene::runFrame with that time, then afterFrame(); finish() at the end.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"

class Scene;

class ReplayDriver {
public:
    struct Setup {
        // Runs of these scenes are recorded; empty: none are.
        std::vector<std::string> recordedScenes;
        // Recorded runs go onto the context's shelf (a window's runs).
        bool keepOnShelf = false;
        // The first recorded run is also written to this file (--record).
        std::string recordFile;
        // Flies the live run (--autopilot, before each frame); empty for a player's run.
        std::function<void(Scene&)> livePilot;
        // Flies a recording made under the autopilot again; empty when the build has none.
        std::function<ReplayPilot()> makePilot;
    };

    // Takes the scene's beforeBuild and beforeFrame hooks for the run; the destructor gives them back.
    ReplayDriver(Scene& scene, Setup setup);
    ~ReplayDriver();
    ReplayDriver(const ReplayDriver&) = delete;
    ReplayDriver& operator=(const ReplayDriver&) = delete;

    // Plays `replay` from now on, to the end of the run (--replay): afterFrame() is false once it has
    // played its last frame. Throws ReplayError, and nothing of it is played, when it cannot start.
    void playToEnd(Replay replay);
    bool watching() const { return player_ != nullptr; }
    // The number of frames of the recording played to the end; 0 when there is none.
    size_t framesToPlay() const;

    // The time of the frame about to run: `measured` for a live frame (which the recorder takes, with
    // its input), the recorded one while watching (its input fed into the scene).
    float frameTime(float measured);
    // After the frame. `livePress`: the player pressed something while watching, which ends a watch the
    // game asked for (the run goes back to the scene it was asked from). False once a recording played
    // to the end has ended.
    bool afterFrame(bool livePress);
    // The run ends: the run being recorded is kept.
    void finish();
    // Why the file of --record could not be written, or that no run was there to write once the run has
    // finished; empty when it was written (or is not due yet).
    const std::string& recordError() const { return recordError_; }

private:
    void keep(Replay&& run, bool best);
    void startWatching(Replay replay);
    void stopWatching();

    Scene& scene_;
    Setup setup_;
    ReplayRecorder recorder_;
    std::unique_ptr<ReplayPlayer> player_;
    bool toEnd_ = false;
    bool recordWritten_ = false;
    std::string returnScene_;
    std::string recordError_;
};
