#pragma once
// Helpers on any script's object.
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

class MethodExtensionForScriptTransform {
public:
    // The T on `child`'s object; when the object carries none, a new T attached to it.
    template <class T> static T& GetOrAddComponent(Script& child) {
        SceneObject& holder = child.object();
        if (T* const existing = holder.getScript<T>()) return *existing;
        return holder.scene().addScript<T>(holder);
    }
};
