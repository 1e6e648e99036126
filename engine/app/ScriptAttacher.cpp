#include "engine/app/ScriptAttacher.h"

#include <utility>

#include "engine/scene/Scene.h"
#include "engine/scene/ScriptClass.h"

ScriptAttacher::ScriptAttacher(const ScriptClass& script, std::string objectName, std::string carrierScript)
    : script_(&script), objectName_(std::move(objectName)), carrierScript_(std::move(carrierScript)) {}

// The search runs only until the object is found, and again once it is gone.
void ScriptAttacher::beforeFrame(Scene& scene) {
    if (attachedTo_.get() != nullptr) return;
    SceneObject* const carrier = scene.find(objectName_);
    if (carrier == nullptr || carrier->isDestroyed() || carrier->findScript(carrierScript_) == nullptr)
        return;
    if (carrier->findScript(script_->name) == nullptr) scene.addScript(*carrier, *script_);
    attachedTo_ = carrier->ref();
}
