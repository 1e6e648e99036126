/*
 * Test script that logs its callbacks as text in one trace shared by all probes, so the order
 * across objects can be compared. Fields set from data make it spawn, fail or destroy its object.
 */
#include "EngineProbe.h"

#include "engine/scene/Scene.h"

REGISTER_SCRIPT(EngineProbe);

std::vector<std::string>& EngineProbe::trace() {
    static std::vector<std::string> t;
    return t;
}

void EngineProbe::describe(FieldTable<EngineProbe>& t) {
    t.field("label", &EngineProbe::label)
        .field("spawnOnStart", &EngineProbe::spawnOnStart)
        .field("failIn", &EngineProbe::failIn)
        .field("target", &EngineProbe::target)
        .field("value", &EngineProbe::value)
        .field("vanishOnTrigger", &EngineProbe::vanishOnTrigger)
        .readOnly("pings", &EngineProbe::pings)
        .message("OnPing", &EngineProbe::OnPing);
}

void EngineProbe::note(const char* callback) {
    // Logged before the failure below, so a failing callback still shows up, as "a.created" for
    // label "a".
    trace().push_back(label + "." + callback);
    // Fails through the reference, so target must be left empty for this to work.
    if (failIn == callback) (void)target->name();
}

void EngineProbe::created() {
    note("created");
}

void EngineProbe::sceneStart() {
    note("sceneStart");
    if (spawnOnStart) spawn(spawnOnStart, Vec3(0.0f), Quat(1, 0, 0, 0));
}

void EngineProbe::frameStep() {
    note("frameStep");
}
void EngineProbe::guiPass() {
    note("guiPass");
}
void EngineProbe::destroyed() {
    note("destroyed");
}
void EngineProbe::triggerEntered(SceneObject& other) {
    // Bypasses note(), so failIn has no effect on triggers.
    trace().push_back(label + ".trigger:" + other.name() + (other.isDestroyed() ? " (gone)" : ""));
    if (vanishOnTrigger) destroy(object());
}

// Logs the frame count at the start and after each wait; label is read on every resume, so the
// probe must still exist then.
Routine EngineProbe::waitTwice(float seconds) {
    trace().push_back(label + ".routine@" + std::to_string(scene().clock().frameCount()));
    co_await wait(seconds);
    trace().push_back(label + ".routine@" + std::to_string(scene().clock().frameCount()));
    co_await wait(seconds);
    trace().push_back(label + ".routine@" + std::to_string(scene().clock().frameCount()));
}
