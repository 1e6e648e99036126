#pragma once
// Shared pieces of the asteroid, spawner and gold tests: a level in miniature, templates by name and
// private fields as the state dump shows them.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ObjectDesc.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptClass.h"

// The template of that name, as a template field holds it.
inline TemplateRef templateNamed(Scene& scene, const std::string& name) {
    return TemplateRef{&scene.assets().objectTemplate(name).objects.front(), name};
}

// A private field of a script, as the state dump shows it.
inline Json privateField(const Script& script, const char* name) {
    return script.scriptClass().findField(name)->value(script);
}

// The four edge references of a spawner, as scene data gives them.
inline const char* const kEdgeFields =
    R"("worldEdgeUp": "@ups", "worldEdgeDwn": "@dwn", "worldEdgeLeft": "@lft", "worldEdgeRight": "@rgt")";

// A level: the main camera, edge markers at x = ±edgeX and z = ±edgeZ, the script holder (tag "scripts")
// with `holderScripts` (a JSON list body) and any further objects (each followed by a comma).
inline std::string levelScene(const std::string& holderScripts, const std::string& edgeX = "100",
                              const std::string& edgeZ = "100", const std::string& sceneName = "level1",
                              const std::string& moreObjects = "") {
    return R"({"scene": ")" + sceneName + R"(", "objects": [
        {"name": "camera", "position": [0, 30, -10], "camera": {"main": true}},
        {"name": "ups", "position": [0, 0, )" +
           edgeZ + R"(]},
        {"name": "dwn", "position": [0, 0, -)" +
           edgeZ + R"(]},
        {"name": "lft", "position": [-)" +
           edgeX + R"(, 0, 0]},
        {"name": "rgt", "position": [)" +
           edgeX + R"(, 0, 0]},)" + moreObjects + R"(
        {"name": "scripts", "tag": "scripts", "scripts": [)" +
           holderScripts + R"(]}
    ]})";
}

// The live objects of that name, in creation order.
inline std::vector<SceneObject*> objectsNamed(const Scene& scene, const std::string& name) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : scene.objects())
        if (o != nullptr && o->name() == name && !o->isDestroyed()) out.push_back(o);
    return out;
}

// How often a clip was played.
inline int timesPlayed(Scene& scene, const std::string& clip) {
    int n = 0;
    for (const SoundRecord& r : scene.audio().records())
        if (r.clip == clip) ++n;
    return n;
}
