#pragma once
// A script for engine tests: records its callbacks into a trace and can spawn, throw or count.
#include <string>
#include <vector>

#include "engine/scene/Script.h"

class EngineProbe : public Script {
    SCRIPT_CLASS(EngineProbe)

public:
    std::string label;
    TemplateRef spawnOnStart;
    std::string failIn; // a callback name: that callback uses an empty reference
    Ref<SceneObject> target;
    int value = 0;
    int pings = 0;
    bool vanishOnTrigger = false; // destroys its own object on every trigger entry

    static std::vector<std::string>& trace();
    static void describe(FieldTable<EngineProbe>& t);

    void created() override;
    void sceneStart() override;
    void frameStep() override;
    void guiPass() override;
    void destroyed() override;
    void triggerEntered(SceneObject& other) override;
    void OnPing() { ++pings; }
    Routine waitTwice(float seconds);

private:
    void note(const char* callback);
};
