#pragma once
// Attaches a script, by its registered type name, to the object of a given name that carries a given
// script, once per object: after a scene load the new scene's object gets it in turn. Run it before
// each frame (Scene::beforeFrame); the attached script starts in that frame's start step.
#include <string>

#include "engine/scene/Ref.h"

class Scene;
class SceneObject;
struct ScriptClass;

class ScriptAttacher {
public:
    ScriptAttacher(const ScriptClass& script, std::string objectName, std::string carrierScript);

    void beforeFrame(Scene& scene);

private:
    const ScriptClass* script_;
    std::string objectName_;
    std::string carrierScript_;
    Ref<SceneObject> attachedTo_;
};
