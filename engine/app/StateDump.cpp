/*
 * Builds one JSON tree by reading the scene, its services and the log. make() fills the top level
 * and calls objectJson for each object; vec gives vectors one form throughout, an array of three
 * numbers. The JSON library keeps object keys sorted, so the order of the assignments does not
 * affect the output.
 */
#include "engine/app/StateDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace {
using Json = nlohmann::json;

Json vec(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

Json objectJson(Scene& scene, const SceneObject& o) {
    Json j;
    j["id"] = o.id().index;
    j["name"] = o.name();
    j["tag"] = o.tag();
    // Objects are written as a flat list, so the tree is rebuilt by matching this index with the
    // "id" of another entry; null marks an object without a parent.
    j["parent"] = o.parent() == nullptr ? Json(nullptr) : Json(o.parent()->id().index);
    j["position"] = vec(o.position());
    j["rotation"] = vec(o.eulerAngles());
    j["scale"] = vec(o.localScale());
    // "body" and "text3d" are left out when the object has none, so a reader must test for the
    // key.
    if (o.hasBody()) {
        const PhysicsWorld& world = scene.physics();
        j["body"] = {{"velocity", vec(world.velocity(o.bodyHandle()))},
                     {"angularVelocity", vec(world.angularVelocity(o.bodyHandle()))},
                     {"sleeping", world.isSleeping(o.bodyHandle())}};
    }
    if (o.text3d) j["text3d"] = o.text3d->text;
    Json scripts = Json::array();
    for (const auto& s : o.scripts()) {
        Json fields = Json::object();
        // The fields come from the script's class description, so one added there shows up without
        // a change here.
        for (const FieldInfo& f : s->scriptClass().fields)
            fields[f.name] = f.value(*s);
        scripts.push_back({{"type", s->typeName()}, {"fields", fields}});
    }
    j["scripts"] = scripts;
    return j;
}
} // namespace

Json StateDump::make(Scene& scene) {
    Json j;
    j["frame"] = scene.clock().frameCount();
    j["time"] = scene.clock().time();
    j["scene"] = scene.sceneName();
    j["language"] = scene.systemLanguage();
    j["platform"] = platformName(scene.platform());
    j["screen"] = Json::array({scene.screenSize().x, scene.screenSize().y});
    j["quit"] = scene.quitRequested();
    Json objects = Json::array();
    for (const SceneObject* o : scene.objects())
        objects.push_back(objectJson(scene, *o));
    j["objects"] = objects;
    // Starting from an explicit object or array makes an empty collection come out as {} or [] and
    // not as null.
    Json prefs = Json::object();
    for (const auto& [key, value] : scene.prefs().values())
        prefs[key] = value;
    j["prefs"] = prefs;
    Json log = Json::array();
    for (const LogLine& line : Log::lines())
        log.push_back({{"level", Log::levelName(line.level)}, {"text", line.text}});
    j["log"] = log;
    Json sounds = Json::array();
    for (const SoundRecord& s : scene.audio().records())
        sounds.push_back({{"clip", s.clip}, {"frame", s.frame}, {"position", vec(s.position)}});
    j["sounds"] = sounds;
    j["gui"] = scene.gui().draws();
    Json loads = Json::array();
    for (const SceneLoadRecord& l : scene.sceneLoads())
        loads.push_back({{"frame", l.frame}, {"scene", l.scene}});
    j["sceneLoads"] = loads;
    return j;
}
