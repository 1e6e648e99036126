#pragma once
// Turns checked descriptions into live objects: scene files at load, templates at spawn. It works
// through what its scene offers a build (SceneBuildSite) and the objects' public calls.
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/ObjectDesc.h"
#include "engine/scene/SceneBuildSite.h"

class SceneObject;

class SceneBuilder {
public:
    explicit SceneBuilder(SceneBuildSite& site);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Builds every object of a scene file, sets the fields, adds physics, then calls created.
    void buildScene(const FileDesc& file);
    // Builds a copy of a template's root at a world pose.
    SceneObject& buildTemplate(const ObjectDesc& root, const Vec3& position, const Quat& rotation);

private:
    using MadeList = std::vector<std::pair<const ObjectDesc*, SceneObject*>>;
    class Lease;

    // `root` is the pose of a template's copy; the description's own pose without it.
    SceneObject& create(MadeList& made, const ObjectDesc& desc, SceneObject* parent, bool fromTemplate,
                        const Pose* root = nullptr);
    void finish(const MadeList& made, const std::vector<ObjectDesc>* topLevel,
                const ObjectDesc* templateRoot);
    void addPhysics(SceneObject& object, const ObjectDesc& desc);

    SceneBuildSite& site_;
    // The objects each running build has made (a created callback may spawn inside a build), kept
    // between builds so a spawn does not allocate its list.
    std::vector<std::unique_ptr<MadeList>> lists_;
    size_t running_ = 0;
};
