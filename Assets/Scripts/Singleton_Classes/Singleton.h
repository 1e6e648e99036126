#pragma once
// The one live instance of a script kind T, reachable from any script without a reference in scene
// data: found in the loaded scene, or made on first use on an object that survives scene loads.
// Each kind has its own statics. They belong to one run of the game (one Scene): a new Scene
// starts them afresh, so a reference never outlives the scene it points into.
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/scene/RunningScene.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Script.h"

template <class T> class Singleton : public Script {
public:
    // The one T, or nullptr once an object carrying one has been destroyed. Throws
    // MissingReference when no scene is running.
    static T* Instance() {
        Scene& scene = runningScene();
        beginRunIfNew(scene);
        if (applicationIsQuitting) {
            Log::warning(std::string("[Singleton] Instance '") + T::kTypeName +
                         "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        const std::lock_guard<std::mutex> hold(_lock);
        if (_instance.get() == nullptr) findOrCreate(scene);
        return _instance.get();
    }

    // An object carrying this kind goes away: from now on Instance hands out nothing.
    void destroyed() override {
        beginRunIfNew(scene());
        applicationIsQuitting = true;
    }

private:
    static Scene& runningScene() {
        Scene* const scene = RunningScene::get();
        if (scene == nullptr)
            throw MissingReference(std::string("no scene is running to hold the ") + T::kTypeName);
        return *scene;
    }

    static void beginRunIfNew(const Scene& scene) {
        const std::lock_guard<std::mutex> hold(_lock);
        if (_run == scene.runId()) return;
        _run = scene.runId();
        _instance.reset();
        applicationIsQuitting = false;
    }

    static void findOrCreate(Scene& scene) {
        int found = 0;
        for (SceneObject* const o : scene.objects()) {
            if (o->isDestroyed()) continue;
            for (const auto& s : o->scripts()) {
                T* const t = dynamic_cast<T*>(s.get());
                if (t == nullptr) continue;
                if (found++ == 0) _instance = o->ref().as(t);
            }
        }
        if (found >= 2) {
            Log::error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopening the scene might fix it.");
        } else if (found == 0) {
            SceneObject& holder = scene.createObject(std::string("(singleton) ") + T::kTypeName);
            holder.keepOnSceneLoad();
            T& created = scene.addScript<T>(holder);
            _instance = holder.ref().as(&created);
            Log::info(std::string("[Singleton] An instance of ") + T::kTypeName +
                      " is needed in the scene, so '" + holder.name() +
                      " (SceneObject)' was created with keepOnSceneLoad.");
        } else {
            Log::info("[Singleton] Using instance already created: " + _instance.get()->object().name());
        }
    }

    inline static Ref<T> _instance;
    inline static std::mutex _lock;
    inline static bool applicationIsQuitting = false;
    inline static uint64_t _run = 0;
};
