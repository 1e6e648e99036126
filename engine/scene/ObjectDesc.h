#pragma once
// Plain, checked description of an object as scene data gives it; scenes are built and templates
// spawned from it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Components.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/UiElement.h"

struct ScriptClass;
struct FieldInfo;

struct ColliderDesc {
    ColliderShape shape;
    bool trigger = false;
    std::string group; // colliders of one group never meet each other; "" for none
};

struct AudioSourceDesc {
    std::string clip; // sound name, "" for none
    bool loop = false;
    bool playOnStart = false;
    float volume = 1.0f;
};

// A field of a script as scene data sets it. The value stays as the data gave it until the builder
// reads it into the script; only the reader and the builder look inside.
struct FieldValue {
    const FieldInfo* field = nullptr;
    std::shared_ptr<const nlohmann::json> value;
};

struct ScriptDesc {
    const ScriptClass* cls = nullptr;
    std::vector<FieldValue> values;
};

struct ObjectDesc {
    std::string name;
    std::string tag;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f}; // Euler degrees
    Vec3 scale{1.0f};
    bool surviveLoads = false;
    std::optional<BodySettings> body;
    Vec3 bodyVelocity{0.0f}; // the body's velocity when it is made
    std::vector<ColliderDesc> colliders;
    std::optional<Camera> camera;
    std::optional<MeshRenderer> mesh;
    std::optional<TextLabel> text3d;
    std::optional<TextLabel> uiText;
    std::optional<UiElement> ui;
    std::vector<AudioSourceDesc> audio;
    std::vector<ParticleEmitterDesc> particles;
    std::vector<ScriptDesc> scripts;
    std::vector<ObjectDesc> children;
};

// The objects of one file: a scene's top-level objects, or a template's single root.
struct FileDesc {
    std::string file; // path relative to the data folder, for messages
    std::string name; // scene or template name
    bool isTemplate = false;
    // A template's spares: as many objects of it as each scene load makes ahead, so that the first that
    // many alive at once are spawned without allocating.
    int spares = 0;
    std::vector<ObjectDesc> objects;
};
