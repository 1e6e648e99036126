/*
 * Switches a scene between live play and a recording, with player_ as the switch: while it is set,
 * frame times come from the recording and the live pilot stays off; otherwise the recorder takes
 * the frames. afterFrame() ends a watch or starts a requested one between frames. Finished
 * recordings come back from the recorder through keep().
 */
#include "engine/app/ReplayDriver.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

ReplayDriver::ReplayDriver(Scene& scene, Setup setup)
    : scene_(scene), setup_(std::move(setup)),
      recorder_(setup_.recordedScenes, bool(setup_.livePilot),
                [this](Replay&& run, bool best) { keep(std::move(run), best); }) {
    scene_.beforeBuild = [this](Scene& s, const std::string& name) { recorder_.sceneBuilding(s, name); };
    scene_.beforeFrame = [this](Scene& s) {
        if (!player_ && setup_.livePilot) setup_.livePilot(s);
    };
}

ReplayDriver::~ReplayDriver() {
    scene_.beforeBuild = nullptr;
    scene_.beforeFrame = nullptr;
}

void ReplayDriver::keep(Replay&& run, bool best) {
    if (!setup_.recordFile.empty() && !recordWritten_) {
        // Set before the write, so a failed one is not tried again with a later run, and finish()
        // leaves its error as it is.
        recordWritten_ = true;
        try {
            run.write(setup_.recordFile);
        } catch (const ReplayError& e) {
            recordError_ = e.what();
        }
    }
    if (setup_.keepOnShelf) scene_.context().replays.keep(run, best);
}

void ReplayDriver::playToEnd(Replay replay) {
    startWatching(std::move(replay));
    // Set after the start, which may throw: a replay that never started must not mark a later
    // watch as one that ends the run.
    toEnd_ = true;
}

size_t ReplayDriver::framesToPlay() const {
    return player_ && toEnd_ ? player_->replay().frames.size() : 0;
}

void ReplayDriver::startWatching(Replay replay) {
    returnScene_ = scene_.sceneName();
    ReplayPilot pilot = setup_.makePilot ? setup_.makePilot() : ReplayPilot();
    player_ = std::make_unique<ReplayPlayer>(scene_, std::move(replay), std::move(pilot));
}

void ReplayDriver::stopWatching() {
    player_->restore();
    player_.reset();
    std::string error;
    if (!scene_.loadSceneNow(returnScene_, &error)) Log::error(error);
}

float ReplayDriver::frameTime(float measured) {
    if (player_) return player_->feed();
    recorder_.frame(scene_, measured);
    return measured;
}

bool ReplayDriver::afterFrame(bool livePress) {
    if (player_ && player_->done() && toEnd_) return false;
    if (player_ && !toEnd_ && (player_->done() || livePress)) stopWatching();
    if (std::optional<Replay> request = scene_.context().replays.takeWatchRequest()) {
        try {
            startWatching(std::move(*request));
        } catch (const ReplayError& e) {
            Log::warning(std::string("replay: ") + e.what());
        }
    }
    return true;
}

void ReplayDriver::finish() {
    // Must come before the check: ending the recorder can still hand a last run to keep(), which
    // writes the file.
    recorder_.finish(scene_);
    if (!setup_.recordFile.empty() && !recordWritten_ && recordError_.empty())
        recordError_ = setup_.recordFile + ": nothing recorded: no level was played";
}
