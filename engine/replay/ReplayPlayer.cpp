/*
 * Swaps a recording's start into a live scene, then plays its frames one by one. The constructor
 * copies the scene's own state into saved_ before overwriting it and then builds the recorded
 * scene. feed() moves next_ on by one frame per call and may only be called while done() is false.
 * Nothing here calls restore() after a finished play, so that is left to the caller.
 */
#include "engine/replay/ReplayPlayer.h"

#include <utility>

#include "engine/scene/Scene.h"

ReplayPlayer::ReplayPlayer(Scene& scene, Replay replay, ReplayPilot pilot)
    : scene_(scene),
      replay_(std::move(replay)), saved_{scene.random(),     scene.clock().state(),   scene.input(),
                                         scene.screenSize(), scene.guiPassesPerFrame, scene.systemLanguage(),
                                         scene.platform()} {
    if (replay_.start.autopilot) {
        if (!pilot)
            throw ReplayError("the recording was flown by the autopilot, which this build does not have");
        pilot_ = std::move(pilot);
    }
    // Has to come before the load, so that the scene is built on the recorded progress, random
    // state and clock.
    putStartInPlace();
    std::string error;
    if (!scene_.loadSceneNow(replay_.start.scene, &error)) {
        // A constructor that throws leaves no object to call restore() on, so the swap is undone
        // here.
        restore();
        throw ReplayError("cannot play the recording: " + error);
    }
}

void ReplayPlayer::putStartInPlace() {
    const ReplayStart& s = replay_.start;
    scene_.context().useStandIns(s.progress, s.records);
    scene_.random().setState(s.random);
    scene_.clock().setState(s.clock);
    scene_.setScreenSize(s.screen);
    scene_.guiPassesPerFrame = s.guiPasses;
    scene_.setSystemLanguage(s.language);
    scene_.setPlatform(s.platform);
    Input held;
    for (const std::string& key : s.heldKeys)
        held.setKey(key, true);
    for (const ReplayTouch& t : s.touches) {
        // A touch that had ended is entered as Began first and then with its last phase; one in
        // any other phase stays Began.
        held.setTouch(t.fingerId, TouchPhase::Began, t.position);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            held.setTouch(t.fingerId, t.phase, t.position);
    }
    held.setAcceleration(s.acceleration);
    held.setTiltSensor(s.tiltSensor);
    scene_.input() = held;
}

float ReplayPlayer::feed() {
    // The recorded screen again before the first frame, whatever a window made of it meanwhile.
    if (next_ == 0) scene_.setScreenSize(replay_.start.screen);
    const ReplayFrame& frame = replay_.frames[next_++];
    // The recorder stores a size only in frames where it changed.
    if (frame.screen) scene_.setScreenSize(*frame.screen);
    for (const InputEvent& event : frame.events)
        scene_.input().apply(event);
    if (pilot_) pilot_(scene_);
    return frame.dt;
}

void ReplayPlayer::restore() {
    scene_.context().dropStandIns();
    scene_.random() = saved_.random;
    scene_.clock().setState(saved_.clock);
    scene_.input() = saved_.input;
    scene_.setScreenSize(saved_.screen);
    scene_.guiPassesPerFrame = saved_.guiPasses;
    scene_.setSystemLanguage(saved_.language);
    scene_.setPlatform(saved_.platform);
}
