#pragma once
// The base of every game behaviour on a scene object.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneKey.h"
#include "engine/scene/ScriptRegistry.h"
#include "engine/scene/TemplateRef.h"

class Scene;
class SceneObject;
class Input;
class Audio;
class Gui;
class PrefStore;
class Settings;
class Random;
struct ScriptClass;

class Script {
public:
    virtual ~Script() = default;
    virtual const char* typeName() const = 0;

    // Callbacks, each called inside a guard (an error ends that callback only).
    virtual void created() {}
    virtual void sceneStart() {}
    virtual void frameStep() {}
    virtual void physicsStep() {}
    virtual void guiPass() {}
    virtual void triggerEntered(SceneObject& /*other*/) {}
    virtual void destroyed() {}

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    const ScriptClass& scriptClass() const { return *class_; }
    bool started() const { return started_; }
    // Draw depth of this script's GUI pass: lower depth lies in front.
    int guiDepth = 0;

    // What only the scene does: ties a new (or renewed) script to its object and class, and marks it
    // started once its scene start has been called for.
    void bind(SceneKey, SceneObject& object, const ScriptClass& cls) {
        object_ = &object;
        class_ = &cls;
    }
    void markStarted(SceneKey) { started_ = true; }

protected:
    // Shortcuts to the services of the scene.
    Input& input() const;
    Audio& audio() const;
    Gui& gui() const;
    PrefStore& prefs() const;
    // The player's settings of the program (volumes, language, touch controls, full screen).
    Settings& settings() const;
    Random& random() const;
    float deltaTime() const;
    double time() const;
    float fixedDeltaTime() const;
    Ref<SceneObject> spawn(const TemplateRef& objectTemplate, const Vec3& position,
                           const Quat& rotation) const;
    void destroy(SceneObject& target) const;
    void startRoutine(Routine routine);
    // Position of the main camera (one-shot sounds play there); throws MissingReference without one.
    Vec3 mainCameraPosition() const;

private:
    SceneObject* object_ = nullptr;
    const ScriptClass* class_ = nullptr;
    bool started_ = false;
};
