/*
 * Elects one kept script through a shared static pointer: creation either claims it or destroys
 * the newcomer's object, and the destructor clears it only for its holder, so a duplicate's end
 * changes nothing.
 */
#include "MyKestroSingleton.h"

#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(MyKestroSingleton);

MyKestroSingleton* MyKestroSingleton::instance = nullptr;

MyKestroSingleton* MyKestroSingleton::Instance() {
    return instance != nullptr && !instance->object().isDestroyed() ? instance : nullptr;
}

MyKestroSingleton::~MyKestroSingleton() {
    if (instance == this) instance = nullptr;
}

void MyKestroSingleton::created() {
    const MyKestroSingleton* const kept = Instance();
    if (kept != nullptr && kept != this) {
        object().destroy();
        return;
    }
    instance = this;
    object().keepOnSceneLoad();
}
