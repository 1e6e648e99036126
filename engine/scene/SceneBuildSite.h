#pragma once
// What building objects from their descriptions asks of the scene they go into. The scene implements
// it for its SceneBuilder.
#include "engine/physics/PhysicsTypes.h"

#include <string_view>

class AssetLibrary;
class SceneObject;
class Script;
struct ObjectDesc;
struct ScriptClass;
struct UiElement;

class SceneBuildSite {
public:
    virtual AssetLibrary& assets() = 0;
    // A new object named after `part`; for a template's part, one destroyed earlier that came from the
    // same part when there is one, with its scripts renewed and listed again.
    virtual SceneObject& makeObject(const ObjectDesc& part, bool fromTemplate) = 0;
    virtual void setParent(SceneObject& child, SceneObject* parent) = 0;
    virtual void setUiElement(SceneObject& object, const UiElement& element) = 0;
    virtual void addRigidBody(SceneObject& object, const BodySettings& settings) = 0;
    // Colliders of one named group never meet each other; "" is no group.
    virtual void addCollider(SceneObject& object, const ColliderShape& shape, bool isTrigger,
                             std::string_view group) = 0;
    // Adds a script without calling created: a build calls that once every field of the build is set.
    virtual Script& attachScript(SceneObject& object, const ScriptClass& cls) = 0;
    virtual void callCreated(Script& script) = 0;

protected:
    ~SceneBuildSite() = default;
};
