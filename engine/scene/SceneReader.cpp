/*
 * Turns the JSON text of a scene or template into a FileDesc, and stops with a SceneDataError at
 * the first problem it reports. readScene and readTemplate fetch the text and hand it to readText,
 * which parses it and lets readObject build the descriptions recursively. References and asset
 * names are looked up in a second pass, checkFields, because an object may refer to one that
 * stands later in the file. Both passes carry a Location down the tree so that a message can name
 * the file, object and field. No live scene object is made here.
 */
#include "engine/scene/SceneReader.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/ScriptClass.h"
#include "engine/scene/ScriptRegistry.h"

namespace {

// The most spares a template may ask for: beyond it a typo would cost a scene load its memory.
constexpr int kMaxSpares = 10000;

// Where in the file a value sits, for messages.
struct Location {
    // Held by reference, so a Location must not outlive the file name it was made from; the object
    // path is its own copy.
    const std::string& file;
    std::string objectPath;
};

// Builds the message from the outside in and leaves out empty parts. File "a.json", path
// "Ship/Gun" and field "mesh.color" give: a.json: object "Ship/Gun": field "mesh.color": followed
// by the text in `what`.
[[noreturn]] void fail(const Location& at, const std::string& field, const std::string& what) {
    std::string msg = at.file;
    if (!at.objectPath.empty()) msg += ": object \"" + at.objectPath + "\"";
    if (!field.empty()) msg += ": field \"" + field + "\"";
    throw SceneDataError(msg + ": " + what);
}

// Refuses keys outside the list, so that a misspelt optional field is reported instead of quietly
// leaving its default. The value must already be known to be an object, since only object
// iterators have a key(). Here `where` comes without a trailing dot; the dot is added when the
// message is built.
void expectKeys(const Json& j, std::initializer_list<const char*> allowed, const Location& at,
                const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : allowed)
            known = known || it.key() == k;
        if (!known) fail(at, where.empty() ? it.key() : where + "." + it.key(), "unknown field");
    }
}

// Reads one value of a typed field through the same traits the scripts' fields use.
class PlainContext : public FieldContext {
public:
    // The lookups answer with nothing because the values read through this context are plain
    // numbers, flags, vectors and strings. Asset names stay strings at this stage and are looked
    // up later by checkFields.
    Ref<SceneObject> object(std::string_view) override { return {}; }
    Script* script(std::string_view, std::string_view) override { return nullptr; }
    TemplateRef objectTemplate(std::string_view) override { return {}; }
    const AudioClip* sound(std::string_view) override { return nullptr; }
    const Texture* texture(std::string_view) override { return nullptr; }
    GuiStyle* style(std::string_view) override { return nullptr; }
};

// The type of the fallback picks the traits, so it has to match the field exactly: 0.5f reads a
// float, 0 an int. Unlike in expectKeys, `where` must end in a dot (or be empty), as the key is
// appended directly: "rigidbody." and "mass" give "rigidbody.mass".
template <class T>
T readValue(const Json& j, const char* key, const T& fallback, const Location& at, const std::string& where) {
    const auto it = j.find(key);
    // Only an absent key takes the fallback. A key that is present, even with null, goes to the
    // traits, which decide whether it is acceptable.
    if (it == j.end()) return fallback;
    PlainContext ctx;
    try {
        // The traits know nothing of files or objects, so their FieldError is turned into a
        // message with the full location.
        return FieldTraits<T>::read(*it, ctx);
    } catch (const FieldError& e) {
        fail(at, where + key, e.what());
    }
}

// An empty `field` is used for the top level of a file, where there is no field to name.
void expectObject(const Json& j, const Location& at, const std::string& field) {
    if (!j.is_object()) fail(at, field, "expected an object, found " + describeJson(j));
}

BodySettings readBody(const Json& j, const Location& at) {
    expectObject(j, at, "rigidbody");
    // "velocity" is allowed here but not read here: readObject stores it in the object
    // description, beside the body settings.
    expectKeys(j,
               {"mass", "drag", "angularDrag", "maxAngularVelocity", "kinematic", "useGravity",
                "freezePosition", "freezeRotation", "velocity"},
               at, "rigidbody");
    BodySettings b;
    const std::string w = "rigidbody.";
    // Passing a member as its own fallback keeps the defaults in BodySettings alone, so changing
    // one there needs no change here. The other readers do the same wherever they can.
    b.mass = readValue(j, "mass", b.mass, at, w);
    b.drag = readValue(j, "drag", b.drag, at, w);
    b.angularDrag = readValue(j, "angularDrag", b.angularDrag, at, w);
    b.maxAngularVelocity = readValue(j, "maxAngularVelocity", b.maxAngularVelocity, at, w);
    b.kinematic = readValue(j, "kinematic", b.kinematic, at, w);
    b.useGravity = readValue(j, "useGravity", b.useGravity, at, w);
    // Reads three flags, one for each axis. An absent key yields three false values and so passes
    // the size check; j[key] in the message is therefore reached only when the key exists, which
    // the const operator[] requires.
    const auto freeze = [&](const char* key, bool(&axes)[3]) {
        const std::vector<bool> v = readValue(j, key, std::vector<bool>{false, false, false}, at, w);
        if (v.size() != 3)
            fail(at, w + key, "expected an array of 3 booleans, found " + describeJson(j[key]));
        for (int i = 0; i < 3; ++i)
            axes[i] = v[i];
    };
    freeze("freezePosition", b.freezePosition);
    freeze("freezeRotation", b.freezeRotation);
    return b;
}

ColliderDesc readCollider(const Json& j, const Location& at) {
    expectObject(j, at, "collider");
    expectKeys(j, {"sphere", "box", "capsule", "center", "trigger", "group"}, at, "collider");
    ColliderDesc c;
    const std::string w = "collider.";
    // Counts the shapes given: none makes 0, a sphere together with a box makes 2, and both are
    // refused. The last branch below can therefore assume a capsule.
    const int kinds = int(j.contains("sphere")) + int(j.contains("box")) + int(j.contains("capsule"));
    if (kinds != 1) fail(at, "collider", "expected exactly one of \"sphere\", \"box\", \"capsule\"");
    if (j.contains("sphere")) {
        c.shape.kind = ShapeKind::Sphere;
        // The key is known to be present, so 0.5f only selects the type and is never the result.
        // The same holds for the box size.
        c.shape.radius = readValue(j, "sphere", 0.5f, at, w);
    } else if (j.contains("box")) {
        c.shape.kind = ShapeKind::Box;
        c.shape.size = readValue(j, "box", Vec3(1.0f), at, w);
    } else {
        // All three capsule keys are optional, so an empty object is accepted and keeps the
        // shape's own defaults.
        const Json& cap = j["capsule"];
        expectObject(cap, at, w + "capsule");
        expectKeys(cap, {"radius", "height", "direction"}, at, w + "capsule");
        c.shape.kind = ShapeKind::Capsule;
        c.shape.radius = readValue(cap, "radius", c.shape.radius, at, w + "capsule.");
        c.shape.height = readValue(cap, "height", c.shape.height, at, w + "capsule.");
        c.shape.direction = readValue(cap, "direction", c.shape.direction, at, w + "capsule.");
        // The direction must be one of three whole numbers; 3 or -1 stops here instead of reaching
        // the code that uses the shape.
        if (c.shape.direction < 0 || c.shape.direction > 2)
            fail(at, w + "capsule.direction",
                 "expected 0, 1 or 2, found " + std::to_string(c.shape.direction));
    }
    c.shape.center = readValue(j, "center", Vec3(0.0f), at, w);
    c.trigger = readValue(j, "trigger", false, at, w);
    c.group = readValue(j, "group", std::string(), at, w);
    return c;
}

Camera readCamera(const Json& j, const Location& at) {
    expectObject(j, at, "camera");
    expectKeys(j, {"main", "fov", "near", "far"}, at, "camera");
    Camera c;
    c.main = readValue(j, "main", c.main, at, "camera.");
    c.fieldOfView = readValue(j, "fov", c.fieldOfView, at, "camera.");
    c.nearPlane = readValue(j, "near", c.nearPlane, at, "camera.");
    c.farPlane = readValue(j, "far", c.farPlane, at, "camera.");
    return c;
}

MeshRenderer readMesh(const Json& j, const Location& at) {
    expectObject(j, at, "mesh");
    expectKeys(j, {"mesh", "color", "texture"}, at, "mesh");
    MeshRenderer m;
    m.mesh = readValue(j, "mesh", m.mesh, at, "mesh.");
    // Read as a list and not as a Vec4, so that a wrong length gets its own message. Without the
    // key the colour is four ones.
    const std::vector<float> color = readValue(j, "color", std::vector<float>{1, 1, 1, 1}, at, "mesh.");
    // Must come before the indexing below, which would run past the end of a shorter list.
    if (color.size() != 4) fail(at, "mesh.color", "expected an array of 4 numbers");
    m.color = Vec4(color[0], color[1], color[2], color[3]);
    // Only the name is kept. checkFields tries the texture later, and a failure there does not
    // reject the file.
    m.texture = readValue(j, "texture", m.texture, at, "mesh.");
    return m;
}

// Serves both "text3d" and "uiText"; `key` is passed in so that messages name the one that was
// really in the file.
TextLabel readText(const Json& j, const Location& at, const std::string& key) {
    expectObject(j, at, key);
    expectKeys(j, {"text", "size", "color"}, at, key);
    TextLabel t;
    t.text = readValue(j, "text", t.text, at, key + ".");
    t.size = readValue(j, "size", t.size, at, key + ".");
    const std::vector<float> color = readValue(j, "color", std::vector<float>{1, 1, 1, 1}, at, key + ".");
    if (color.size() != 4) fail(at, key + ".color", "expected an array of 4 numbers");
    t.color = Vec4(color[0], color[1], color[2], color[3]);
    return t;
}

UiElement readUi(const Json& j, const Location& at) {
    expectObject(j, at, "ui");
    expectKeys(j, {"size", "texture", "pressedTexture", "style", "depth"}, at, "ui");
    UiElement u;
    u.size = readValue(j, "size", u.size, at, "ui.");
    // Zero is accepted in either direction; only negative sizes are refused.
    if (u.size.x < 0.0f || u.size.y < 0.0f) fail(at, "ui.size", "expected sizes of 0 or more");
    u.texture = readValue(j, "texture", u.texture, at, "ui.");
    u.pressedTexture = readValue(j, "pressedTexture", u.pressedTexture, at, "ui.");
    u.style = readValue(j, "style", u.style, at, "ui.");
    u.depth = readValue(j, "depth", u.depth, at, "ui.");
    return u;
}

std::vector<AudioSourceDesc> readAudio(const Json& j, const Location& at) {
    if (!j.is_array()) fail(at, "audio", "expected an array, found " + describeJson(j));
    std::vector<AudioSourceDesc> out;
    for (size_t i = 0; i < j.size(); ++i) {
        // Kept without the dot because expectObject and expectKeys want the bare element name, as
        // in "audio[2]"; the value reads add the dot to get "audio[2].clip".
        const std::string w = "audio[" + std::to_string(i) + "]";
        expectObject(j[i], at, w);
        expectKeys(j[i], {"clip", "loop", "playOnStart", "volume"}, at, w);
        AudioSourceDesc a;
        a.clip = readValue(j[i], "clip", a.clip, at, w + ".");
        a.loop = readValue(j[i], "loop", a.loop, at, w + ".");
        a.playOnStart = readValue(j[i], "playOnStart", a.playOnStart, at, w + ".");
        a.volume = readValue(j[i], "volume", a.volume, at, w + ".");
        out.push_back(std::move(a));
    }
    return out;
}

// Calls the traits directly because the colours it reads are array elements and have no key for
// readValue to find. The caller supplies the complete field name, such as "particles[0].color[1]".
Vec4 readColor(const Json& j, const Location& at, const std::string& field) {
    PlainContext ctx;
    std::vector<float> c;
    try {
        c = FieldTraits<std::vector<float>>::read(j, ctx);
    } catch (const FieldError& e) {
        fail(at, field, e.what());
    }
    if (c.size() != 4) fail(at, field, "expected an array of 4 numbers");
    return Vec4(c[0], c[1], c[2], c[3]);
}

// A [min, max] pair (or [start, end]) of numbers that may not be negative.
Vec2 readRange(const Json& j, const char* key, Vec2 fallback, const Location& at, const std::string& w) {
    // The order of the two numbers is not checked, since a [start, end] pair may shrink: [3, 1]
    // passes. A caller that needs min before max tests it itself, as readParticles does for the
    // lifetime.
    const Vec2 v = readValue(j, key, fallback, at, w);
    // The isfinite tests are needed besides the sign tests: positive infinity is not below 0, and
    // a comparison with NaN is false.
    if (v.x < 0.0f || v.y < 0.0f || !std::isfinite(v.x) || !std::isfinite(v.y))
        fail(at, w + key, "expected two numbers of 0 or more");
    return v;
}

std::vector<ParticleEmitterDesc> readParticles(const Json& j, const Location& at) {
    if (!j.is_array()) fail(at, "particles", "expected an array, found " + describeJson(j));
    std::vector<ParticleEmitterDesc> out;
    for (size_t i = 0; i < j.size(); ++i) {
        // Ends in a dot for the value reads, unlike the name in readAudio; the object and key
        // checks below build the bare form themselves.
        const std::string w = "particles[" + std::to_string(i) + "].";
        const Json& e = j[i];
        expectObject(e, at, "particles[" + std::to_string(i) + "]");
        expectKeys(e,
                   {"burst", "onDestroy", "rate", "duration", "lifetime", "speed", "direction", "spread",
                    "offset", "radius", "size", "color", "drag", "gravity", "blend", "space",
                    "scaleWithObject", "comment"},
                   at, "particles[" + std::to_string(i) + "]");
        ParticleEmitterDesc d;
        d.burst = readValue(e, "burst", d.burst, at, w);
        d.onDestroy = readValue(e, "onDestroy", d.onDestroy, at, w);
        d.rate = readValue(e, "rate", d.rate, at, w);
        // The rate is tested as !(rate >= 0) because that also refuses NaN, which rate < 0 would
        // let through.
        if (d.burst < 0 || d.onDestroy < 0 || !(d.rate >= 0.0f))
            fail(at, w + "burst/onDestroy/rate", "expected counts and a rate of 0 or more");
        d.duration = readValue(e, "duration", d.duration, at, w);
        d.lifetime = readRange(e, "lifetime", d.lifetime, at, w);
        // [0, 2] and [2, 2] pass. [3, 1] fails on the order, and [0, 0] fails because no particle
        // could live for any time.
        if (d.lifetime.y < d.lifetime.x || d.lifetime.y <= 0.0f)
            fail(at, w + "lifetime", "expected [min, max] seconds with max above 0 and not below min");
        d.speed = readRange(e, "speed", d.speed, at, w);
        d.direction = readValue(e, "direction", d.direction, at, w);
        d.spread = readValue(e, "spread", d.spread, at, w);
        d.offset = readValue(e, "offset", d.offset, at, w);
        d.radius = readValue(e, "radius", d.radius, at, w);
        d.size = readRange(e, "size", d.size, at, w);
        // The two colours come together or not at all: without the key both keep the defaults of
        // the description, and a single colour is refused.
        if (e.contains("color")) {
            const Json& c = e["color"];
            if (!c.is_array() || c.size() != 2)
                fail(at, w + "color", "expected [start colour, end colour], found " + describeJson(c));
            d.colorStart = readColor(c[0], at, w + "color[0]");
            d.colorEnd = readColor(c[1], at, w + "color[1]");
        }
        d.drag = readValue(e, "drag", d.drag, at, w);
        d.gravity = readValue(e, "gravity", d.gravity, at, w);
        const std::string blend = readValue(e, "blend", std::string("additive"), at, w);
        // The word is checked before it is mapped, so that the choice below can treat everything
        // but "alpha" as additive without hiding a misspelling. "space" follows the same pattern.
        if (blend != "additive" && blend != "alpha")
            fail(at, w + "blend", "expected \"additive\" or \"alpha\", found \"" + blend + "\"");
        d.blend = blend == "alpha" ? ParticleBlend::Alpha : ParticleBlend::Additive;
        const std::string space = readValue(e, "space", std::string("world"), at, w);
        if (space != "world" && space != "local")
            fail(at, w + "space", "expected \"world\" or \"local\", found \"" + space + "\"");
        d.space = space == "local" ? ParticleSpace::Local : ParticleSpace::World;
        d.scaleWithObject = readValue(e, "scaleWithObject", d.scaleWithObject, at, w);
        // Read for the type check alone; the result is dropped.
        readValue(e, "comment", std::string(), at, w);
        out.push_back(d);
    }
    return out;
}

// Resolves the class and its field names but does not read the values: their types and references
// are checked by checkFields, once all objects of the file are known.
ScriptDesc readScript(const Json& j, const Location& at, size_t index) {
    const std::string w = "scripts[" + std::to_string(index) + "]";
    expectObject(j, at, w);
    const auto type = j.find("type");
    if (type == j.end() || !type->is_string()) fail(at, w + ".type", "expected a script type name");
    ScriptDesc s;
    // The class must be registered before a file that uses it is read, or the file is refused as
    // naming an unknown type.
    s.cls = ScriptRegistry::find(type->get<std::string>());
    if (s.cls == nullptr) fail(at, w + ".type", "unknown script type \"" + type->get<std::string>() + "\"");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        // Unknown names are caught here and not by expectKeys, because the allowed keys depend on
        // the script class.
        const FieldInfo* f = s.cls->findField(it.key());
        if (f == nullptr) fail(at, it.key(), "unknown field of " + s.cls->name);
        if (f->readOnly) fail(at, it.key(), "private field of " + s.cls->name + " cannot be set from data");
        // The value is copied out of the parsed document, which is local to readText and gone when
        // the description is used. The field is kept as a pointer, so the class's field entry must
        // stay in place as long as the description.
        s.values.push_back({f, std::make_shared<const Json>(it.value())});
    }
    return s;
}

// Reads one object and, through itself, all its descendants. `index` is the position among its
// siblings and serves only to name an unnamed object in messages: the third child of "Ship"
// becomes "Ship/#2".
ObjectDesc readObject(const Json& j, const std::string& file, const std::string& parentPath, size_t index) {
    // Until the object has a path of its own, errors are reported against its parent.
    const Location outer{file, parentPath};
    if (!j.is_object()) fail(outer, "", "expected an object description, found " + describeJson(j));
    // A lenient first look, needed to build the path for messages. A name that is not a string
    // counts as empty here and goes through the normal read below, which can then report it with a
    // location.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    const std::string path =
        (parentPath.empty() ? "" : parentPath + "/") + (name.empty() ? "#" + std::to_string(index) : name);
    const Location at{file, path};
    expectKeys(j,
               {"name", "tag", "position", "rotation", "scale", "keepOnLoad", "rigidbody", "collider",
                "camera", "mesh", "text3d", "uiText", "ui", "audio", "particles", "scripts", "children",
                "comment"},
               at, "");
    // A note for whoever reads the data: it must be text, and the loader ignores it.
    readValue(j, "comment", std::string(), at, "");
    ObjectDesc o;
    o.name = readValue(j, "name", std::string(), at, "");
    o.tag = readValue(j, "tag", std::string(), at, "");
    o.position = readValue(j, "position", o.position, at, "");
    o.rotation = readValue(j, "rotation", o.rotation, at, "");
    o.scale = readValue(j, "scale", o.scale, at, "");
    o.surviveLoads = readValue(j, "keepOnLoad", false, at, "");
    if (j.contains("rigidbody")) {
        o.body = readBody(j["rigidbody"], at);
        // Relies on readBody having run first, which has established that "rigidbody" is an
        // object.
        o.bodyVelocity = readValue(j["rigidbody"], "velocity", o.bodyVelocity, at, "rigidbody.");
    }
    // The description holds a list, but the file format has a single "collider" key, so at most
    // one is added here.
    if (j.contains("collider")) o.colliders.push_back(readCollider(j["collider"], at));
    if (j.contains("camera")) o.camera = readCamera(j["camera"], at);
    if (j.contains("mesh")) o.mesh = readMesh(j["mesh"], at);
    if (j.contains("text3d")) o.text3d = readText(j["text3d"], at, "text3d");
    if (j.contains("uiText")) o.uiText = readText(j["uiText"], at, "uiText");
    if (j.contains("ui")) o.ui = readUi(j["ui"], at);
    if (j.contains("audio")) o.audio = readAudio(j["audio"], at);
    if (j.contains("particles")) o.particles = readParticles(j["particles"], at);
    if (j.contains("scripts")) {
        const Json& scripts = j["scripts"];
        if (!scripts.is_array()) fail(at, "scripts", "expected an array, found " + describeJson(scripts));
        for (size_t i = 0; i < scripts.size(); ++i)
            o.scripts.push_back(readScript(scripts[i], at, i));
    }
    // Children keep their order in the file. They get this object's path as their parent path,
    // which is how nested messages grow to "a/b/c".
    if (j.contains("children")) {
        const Json& children = j["children"];
        if (!children.is_array()) fail(at, "children", "expected an array, found " + describeJson(children));
        for (size_t i = 0; i < children.size(); ++i)
            o.children.push_back(readObject(children[i], file, path, i));
    }
    return o;
}

// Checks references against the file's own objects and the asset library.
class CheckContext : public FieldContext {
public:
    // Keeps references to both arguments, so the description must outlive the context. It should
    // also be fully read by then, or a path to a later object would not be found.
    CheckContext(const FileDesc& file, AssetLibrary& assets) : file_(file), assets_(assets) {}
    // Success means returning at all: there is no live object to hand out yet, so the result is
    // empty, and a bad path leaves through the exception from target().
    Ref<SceneObject> object(std::string_view path) override {
        target(path);
        return {};
    }
    // Uses isA, so a field that wants a base class is satisfied by a script of a derived class. An
    // object that exists but has no fitting script is an error of its own, apart from a missing
    // object.
    Script* script(std::string_view path, std::string_view typeName) override {
        const ObjectDesc& o = target(path);
        for (const ScriptDesc& s : o.scripts)
            if (s.cls->isA(typeName)) return nullptr;
        throw FieldError("an object with a " + std::string(typeName) + " script",
                         "\"@" + std::string(path) + "\"");
    }
    // The asset is looked up for the exception a failure raises, and the result is dropped. The
    // sound, texture and style lookups work the same way.
    TemplateRef objectTemplate(std::string_view name) override {
        assets_.objectTemplate(name);
        return {};
    }
    const AudioClip* sound(std::string_view name) override {
        assets_.sound(name);
        return nullptr;
    }
    const Texture* texture(std::string_view name) override {
        assets_.texture(name);
        return nullptr;
    }
    GuiStyle* style(std::string_view name) override {
        assets_.style(name);
        return nullptr;
    }
    // Not part of FieldContext: a model is named by an object's mesh and not through this
    // interface by a script field, so checkFields calls it directly.
    void model(std::string_view name) { assets_.model(name); }
    // A mesh's texture is read with the scene, so that a window can decode it while it opens. One that
    // cannot be read is no reader error: the renderer warns and leaves the object out.
    void meshTexture(std::string_view name) {
        try {
            assets_.texture(name);
        } catch (const std::exception&) {
        }
    }

private:
    // The one place where a path is resolved, so object and script references share the same rules
    // and the same message.
    const ObjectDesc& target(std::string_view path) {
        const ObjectDesc* o = findDescByPath(file_, path);
        if (o == nullptr)
            throw FieldError("an object of this file", "\"@" + std::string(path) + "\" (no such object)");
        return *o;
    }
    const FileDesc& file_;
    AssetLibrary& assets_;
};

// Walks the tree depth first and resolves what the first pass only stored: script values, UI
// textures and styles, sounds and models.
void checkFields(const ObjectDesc& o, const std::string& parentPath, CheckContext& ctx,
                 const std::string& file) {
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + o.name;
    const Location at{file, path};
    for (const ScriptDesc& s : o.scripts) {
        for (const FieldValue& v : s.values) {
            // Catches std::exception and not just FieldError, because the asset lookups behind the
            // context may raise other types. Either way the message gains the file, object and
            // field.
            try {
                v.field->check(*v.value, ctx);
            } catch (const std::exception& e) {
                fail(at, v.field->name, e.what());
            }
        }
    }
    if (o.ui) {
        // An empty name means that nothing was chosen and is skipped. The lookup is a parameter so
        // that textures and styles share the error handling.
        const auto check = [&](const std::string& name, const char* key, const auto& lookUp) {
            if (name.empty()) return;
            try {
                lookUp(name);
            } catch (const std::exception& e) {
                fail(at, std::string("ui.") + key, e.what());
            }
        };
        check(o.ui->texture, "texture", [&](const std::string& n) { ctx.texture(n); });
        check(o.ui->pressedTexture, "pressedTexture", [&](const std::string& n) { ctx.texture(n); });
        check(o.ui->style, "style", [&](const std::string& n) { ctx.style(n); });
    }
    for (size_t i = 0; i < o.audio.size(); ++i) {
        if (o.audio[i].clip.empty()) continue;
        try {
            ctx.sound(o.audio[i].clip);
        } catch (const std::exception& e) {
            fail(at, "audio[" + std::to_string(i) + "].clip", e.what());
        }
    }
    if (o.mesh && !o.mesh->mesh.empty()) {
        try {
            ctx.model(o.mesh->mesh);
        } catch (const std::exception& e) {
            fail(at, "mesh.mesh", e.what());
        }
    }
    // Needs no try block, since meshTexture keeps its errors to itself; the model above, by
    // contrast, must be found.
    if (o.mesh && !o.mesh->texture.empty()) ctx.meshTexture(o.mesh->texture);
    for (const ObjectDesc& c : o.children)
        checkFields(c, path, ctx, file);
}

// Takes one name off the path per level: "a/b" looks for "a" in this list, then for "b" among its
// children. A path without a slash ends at this level.
const ObjectDesc* findIn(const std::vector<ObjectDesc>& list, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const ObjectDesc& o : list) {
        if (o.name != head) continue;
        if (slash == std::string_view::npos) return &o;
        // Returns whatever the first match leads to. If two siblings are called "a", only the
        // first one's children are searched, even when "b" belongs to the second.
        return findIn(o.children, path.substr(slash + 1));
    }
    return nullptr;
}

} // namespace

// The pointer leads into file.objects and stays valid only while those lists are unchanged. In a
// template the root's own name is not part of a path, whereas in a scene the top-level names are.
const ObjectDesc* findDescByPath(const FileDesc& file, std::string_view path) {
    if (file.isTemplate) {
        if (file.objects.empty()) return nullptr;
        if (path == ".") return &file.objects.front();
        return findIn(file.objects.front().children, path);
    }
    return findIn(file.objects, path);
}

FileDesc SceneReader::readText(AssetLibrary& assets, const std::string& text, const std::string& file,
                               bool isTemplate) {
    // Runs before the parser because it can tell the line of a problem, which is put right after
    // the file name, as in "a.json:12: ...".
    if (const JsonTextProblem problem = checkJsonText(text))
        throw SceneDataError(file + ":" + std::to_string(problem.line) + ": " + problem.what);
    Json j;
    try {
        // Parser errors are rethrown as SceneDataError, so callers have one type to handle for bad
        // data.
        j = parseJson(text);
    } catch (const Json::exception& e) {
        throw SceneDataError(file + ": not valid JSON: " + e.what());
    }
    FileDesc desc;
    desc.file = file;
    desc.isTemplate = isTemplate;
    const Location at{file, ""};
    if (isTemplate) {
        // The whole document of a template is its root object. "spares" belongs to the file and
        // not to that object, so it is taken out before readObject, whose key check would refuse
        // it. Anything but an object falls through to readObject, which reports it.
        if (j.is_object() && j.contains("spares")) {
            desc.spares = readValue(j, "spares", 0, at, "");
            // Both ends are allowed: 0 and 10000 pass, -1 and 10001 do not.
            if (desc.spares < 0 || desc.spares > kMaxSpares)
                fail(at, "spares",
                     "expected a count from 0 to " + std::to_string(kMaxSpares) + ", found " +
                         std::to_string(desc.spares));
            j.erase("spares");
        }
        desc.objects.push_back(readObject(j, file, "", 0));
        desc.name = desc.objects.front().name;
    } else {
        expectObject(j, at, "");
        expectKeys(j, {"scene", "objects"}, at, "");
        desc.name = readValue(j, "scene", std::string(), at, "");
        const auto objects = j.find("objects");
        // The list is required but may be empty, while the "scene" name may be left out and is
        // then empty.
        if (objects == j.end() || !objects->is_array()) fail(at, "objects", "expected an array of objects");
        for (size_t i = 0; i < objects->size(); ++i)
            desc.objects.push_back(readObject((*objects)[i], file, "", i));
    }
    // Starts only when all objects are in place: references may point forwards, and the lookups
    // hold pointers into lists that must not grow meanwhile.
    CheckContext ctx(desc, assets);
    for (const ObjectDesc& o : desc.objects)
        checkFields(o, "", ctx, file);
    return desc;
}

FileDesc SceneReader::readScene(AssetLibrary& assets, std::string_view name) {
    // Used here only to name the file in messages; the text itself is fetched by scene name.
    const std::string path = assets.scenePath(name);
    const std::optional<std::string> text = assets.sceneText(name);
    if (!text) throw SceneDataError(path + ": no such scene \"" + std::string(name) + "\"");
    return readText(assets, *text, path, false);
}

FileDesc SceneReader::readTemplate(AssetLibrary& assets, std::string_view name) {
    // Comes first because the name becomes part of a file path on the next line.
    if (!AssetLibrary::isValidName(name))
        throw SceneDataError("invalid template name \"" + std::string(name) + "\"");
    const std::string path = "Assets/Templates/" + std::string(name) + ".json";
    std::optional<std::string> text;
    try {
        // A missing file comes back as an empty optional and gets its own message below. Other
        // failures arrive as exceptions and are passed on as SceneDataError with their text
        // unchanged.
        text = assets.readFileIfPresent(path, AssetFile::kMaxTextBytes);
    } catch (const std::exception& e) {
        throw SceneDataError(e.what());
    }
    if (!text) throw SceneDataError(path + ": no such template \"" + std::string(name) + "\"");
    return readText(assets, *text, path, true);
}
