#pragma once
// Turns checked descriptions into live objects: scene files at load, templates at spawn.
#include <utility>
#include <vector>

#include "engine/scene/ObjectDesc.h"

class Scene;
class SceneObject;
class Script;

class SceneBuilder {
public:
    explicit SceneBuilder(Scene& scene);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Builds every object of a scene file, sets the fields, adds physics, then calls created.
    void buildScene(const FileDesc& file);
    // Builds a copy of a template's root at a world pose.
    SceneObject& buildTemplate(const ObjectDesc& root, const Vec3& position, const Quat& rotation);

private:
    SceneObject& create(const ObjectDesc& desc, SceneObject* parent, bool fromTemplate);
    void finish(const std::vector<ObjectDesc>* topLevel, const ObjectDesc* templateRoot);
    void addPhysics(SceneObject& object, const ObjectDesc& desc);

    using MadeList = std::vector<std::pair<const ObjectDesc*, SceneObject*>>;
    Scene& scene_;
    // Lent by the scene and kept between builds, so a spawn does not allocate its list.
    MadeList& made_;
};
