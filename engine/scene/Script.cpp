/*
 * Forwards a script's requests for input, sound, time and spawning to the scene of its object, so
 * that scripts store no service pointers. All but destroy() go through object_, which is null
 * until bind() has run, so a script's constructor must not call them.
 */
#include "engine/scene/Script.h"

#include "engine/scene/Scene.h"

Scene& Script::scene() const {
    return object_->scene();
}
Input& Script::input() const {
    return scene().input();
}
Audio& Script::audio() const {
    return scene().audio();
}
Gui& Script::gui() const {
    return scene().gui();
}
Settings& Script::settings() const {
    return scene().settings();
}

PrefStore& Script::prefs() const {
    return scene().prefs();
}
Random& Script::random() const {
    return scene().random();
}
float Script::deltaTime() const {
    return scene().clock().deltaTime();
}
double Script::time() const {
    return scene().clock().time();
}
float Script::fixedDeltaTime() const {
    return scene().clock().fixedDeltaTime();
}

Ref<SceneObject> Script::spawn(const TemplateRef& objectTemplate, const Vec3& position,
                               const Quat& rotation) const {
    return scene().spawn(objectTemplate, position, rotation);
}

void Script::destroy(SceneObject& target) const {
    target.destroy();
}

void Script::startRoutine(Routine routine) {
    // The scene receives this script along with the routine, which is moved and not copied.
    scene().startRoutine(*this, std::move(routine));
}

Vec3 Script::mainCameraPosition() const {
    const SceneObject* cam = scene().mainCamera();
    if (cam == nullptr) throw MissingReference("there is no main camera");
    return cam->position();
}
